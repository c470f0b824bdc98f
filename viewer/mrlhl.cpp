#include "viewer/main.h"

#include "platform/os/signals.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Horalune");
    auto &application = platform::ui::Application();
    application.Title = "Mirobel Horalune";
    application.HelpFile = "mirobel.hlp";
    int rc = 0;
    // An error during start-up is shown in the default error box and ends the run.
    platform::ui::guard([&] {
        viewer::MainForm = new viewer::TMainForm;
        viewer::MainForm->show();
        platform::os::closeOnTermination(viewer::MainForm);
        rc = app.exec();
    });
    delete viewer::MainForm;
    viewer::MainForm = nullptr;
    return rc;
}
