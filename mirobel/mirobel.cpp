#include "mirobel/main.h"

#include "platform/os/signals.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel");
    auto &application = platform::ui::Application();
    application.Title = "Mirobel";
    application.HelpFile = "mirobel.hlp";
    int rc = 0;
    // An error during start-up is shown in the default error box and ends the run.
    platform::ui::guard([&] {
        mirobel::MainForm = new mirobel::TMainForm;
        mirobel::MainForm->show();
        platform::os::closeOnTermination(mirobel::MainForm);
        rc = app.exec();
    });
    delete mirobel::MainForm;
    mirobel::MainForm = nullptr;
    return rc;
}
