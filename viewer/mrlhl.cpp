// The schedule viewer's entry point: one instance, the window created hidden behind its
// notification-area icon, the message loop. A table that cannot be read at start ends the
// program after its error box; nothing is written either way.
#include "platform/os/mutex.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "viewer/hlmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A second instance ends at once, silently; a lock that cannot be made is no second
    // instance: the program says why and fails.
    platform::os::NamedMutex mutex(QStringLiteral("MRLHL_MUTEX"));
    if (const auto exitCode = platform::os::refusedStart(mutex))
        return *exitCode;

    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Horalune");
    // Error boxes shown while the window is hidden must not end the program.
    app.setQuitOnLastWindowClosed(false);
    auto &application = platform::ui::Application();
    application.Title = "Mirobel Horalune";
    application.HelpFile = "mirobel.hlp";

    try {
        viewer::HLForm = new viewer::THLForm;
        platform::ui::closeOnTermination(viewer::HLForm);
        QApplication::exec();
    } catch (const std::exception &error) {
        viewer::reportError(error); // start-up failed
    } catch (...) {
        application.ShowException(platform::ui::unknownErrorText());
    }
    delete std::exchange(viewer::HLForm, nullptr);
    return 0;
}
