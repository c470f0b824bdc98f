// The editor's entry point: the application object, the main window with the documents named
// on the command line, the message loop. Instances run side by side.
#include "editor/main.h"

#include "platform/ui/application.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The arguments as given, before Qt takes out the options it knows: each is a document.
    QStringList documents;
    for (int i = 1; i < argc; ++i)
        documents.append(QString::fromLocal8Bit(argv[i]));

    QApplication app(argc, argv);
    app.setApplicationName("Penvora");
    // A box closed while the window is in the tray must not end the program: the main
    // window's close does.
    app.setQuitOnLastWindowClosed(false);
    auto &application = platform::ui::Application();
    application.Title = "Penvora";
    application.HelpFile = "mirobel.hlp";
    const int rc = application.Run([&documents] {
        editor::MainForm = new editor::TMainForm(documents);
        QObject::connect(editor::MainForm, &editor::TMainForm::closed, qApp,
                         &QCoreApplication::quit, Qt::QueuedConnection);
        editor::MainForm->show();
        return editor::MainForm;
    });
    delete editor::MainForm;
    editor::MainForm = nullptr;
    return rc;
}
