// The harness of tests of widgets outside the widget layer (the rich edit, the ruler).
#include "tests/support/testmain.h"

#include <QApplication>

namespace testsupport {

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace testsupport
