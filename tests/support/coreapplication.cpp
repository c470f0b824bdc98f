// The harness of tests that need no widgets.
#include "tests/support/testmain.h"

namespace testsupport {

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace testsupport
