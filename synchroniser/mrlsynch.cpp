#include "synchroniser/main.h"

#include "platform/os/signals.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Synchronizer");
    auto &application = platform::ui::Application();
    // The title is spelled so: it captions the boxes of this program.
    application.Title = "Mirobel Syncronizer";
    application.HelpFile = "mirobel.hlp";
    int rc = 0;
    // An error during start-up is shown in the default error box and ends the run.
    platform::ui::guard([&] {
        synchroniser::MainForm = new synchroniser::TMainForm;
        synchroniser::MainForm->show();
        platform::os::closeOnTermination(synchroniser::MainForm);
        rc = app.exec();
    });
    delete synchroniser::MainForm;
    synchroniser::MainForm = nullptr;
    return rc;
}
