// The harness of tests of the widget layer and the programs: outside a MessageBoxRecorder or
// ModalScripter, a message box or modal dialog fails the test instead of waiting for a user who
// is not there.
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"
#include "tests/support/testmain.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace testsupport {

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    platform::ui::setMessageBoxHandler([](const platform::ui::MessageBoxRequest &request) {
        ADD_FAILURE() << "unexpected message box \"" << request.text.toStdString() << "\" ("
                      << request.caption.toStdString() << ")";
        return request.defaultButton();
    });
    platform::ui::setModalScript([](QDialog *dialog) {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->objectName().toStdString() << "\"";
    });
    return app;
}

} // namespace testsupport
