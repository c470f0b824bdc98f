#include "editor/main.h"

#include "platform/os/signals.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Penvora");
    auto &application = platform::ui::Application();
    application.Title = "Penvora";
    application.HelpFile = "mirobel.hlp";
    int rc = 0;
    // An error during start-up is shown in the default error box and ends the run.
    platform::ui::guard([&] {
        editor::MainForm = new editor::TMainForm;
        editor::MainForm->show();
        platform::os::closeOnTermination(editor::MainForm);
        rc = app.exec();
    });
    delete editor::MainForm;
    editor::MainForm = nullptr;
    return rc;
}
