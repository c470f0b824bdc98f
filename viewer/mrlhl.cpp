#include "viewer/main.h"

#include "platform/ui/application.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Horalune");
    auto &application = platform::ui::Application();
    application.Title = "Mirobel Horalune";
    application.HelpFile = "mirobel.hlp";
    const int rc = application.Run([] {
        viewer::MainForm = new viewer::TMainForm;
        viewer::MainForm->show();
        return viewer::MainForm;
    });
    delete viewer::MainForm;
    return rc;
}
