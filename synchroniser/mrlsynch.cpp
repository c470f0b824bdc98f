// The clock synchroniser's entry point: one instance, the window created hidden behind its
// notification-area icon, the message loop; every way of ending writes the settings as the
// window is freed.
#include "platform/os/mutex.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "synchroniser/main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A second instance ends at once, silently; a lock that cannot be made is no second
    // instance: the program says why and fails.
    platform::os::NamedMutex mutex(QStringLiteral("MRLS_MUTEX"));
    if (const auto exitCode = platform::os::refusedStart(mutex))
        return *exitCode;

    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Synchronizer");
    // Error boxes shown while the window is hidden must not end the program.
    app.setQuitOnLastWindowClosed(false);
    auto &application = platform::ui::Application();
    // Spelled so: the title captions this program's boxes.
    application.Title = "Mirobel Syncronizer";
    application.HelpFile = "mirobel.hlp";
    application.Run([] {
        synchroniser::MainForm = new synchroniser::TMainForm;
        return synchroniser::MainForm;
    });
    // A run still going is abandoned here: nothing is set and the due date stays.
    platform::ui::guard([] { delete std::exchange(synchroniser::MainForm, nullptr); });
    return 0;
}
