#include "mirobel/main.h"

#include "platform/ui/application.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel");
    auto &application = platform::ui::Application();
    application.Title = "Mirobel";
    application.HelpFile = "mirobel.hlp";
    const int rc = application.Run([] {
        mirobel::MainForm = new mirobel::TMainForm;
        mirobel::MainForm->show();
        return mirobel::MainForm;
    });
    delete mirobel::MainForm;
    return rc;
}
