// Entry point of every test program: one QApplication for the whole run, then GoogleTest.
// Outside a MessageBoxRecorder or ModalScripter, a message box or modal dialog fails the test
// instead of waiting for a user who is not there.
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ui::setMessageBoxHandler([](const platform::ui::MessageBoxRequest &request) {
        ADD_FAILURE() << "unexpected message box \"" << request.text.toStdString() << "\" ("
                      << request.caption.toStdString() << ")";
        return request.defaultButton();
    });
    platform::ui::setModalScript([](QDialog *dialog) {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->objectName().toStdString() << "\"";
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
