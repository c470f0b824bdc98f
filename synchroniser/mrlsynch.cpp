#include "synchroniser/main.h"

#include "platform/ui/application.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Synchronizer");
    auto &application = platform::ui::Application();
    // Spelled so: the title captions this program's boxes.
    application.Title = "Mirobel Syncronizer";
    application.HelpFile = "mirobel.hlp";
    const int rc = application.Run([] {
        synchroniser::MainForm = new synchroniser::TMainForm;
        synchroniser::MainForm->show();
        return synchroniser::MainForm;
    });
    delete synchroniser::MainForm;
    return rc;
}
