#include "editor/main.h"

#include "platform/ui/application.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Penvora");
    auto &application = platform::ui::Application();
    application.Title = "Penvora";
    application.HelpFile = "mirobel.hlp";
    const int rc = application.Run([] {
        editor::MainForm = new editor::TMainForm;
        editor::MainForm->show();
        return editor::MainForm;
    });
    delete editor::MainForm;
    return rc;
}
