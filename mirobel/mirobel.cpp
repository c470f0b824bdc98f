// The main program's entry point: one instance, the splash window, every window that lives as
// long as the program, the message loop; every way of ending runs the main window's close.
#include "mirobel/main.h"
#include "mirobel/startup.h"
#include "platform/os/mutex.h"
#include "platform/os/secretstore.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // A second instance ends at once, silently; a lock that cannot be made is no second
    // instance: the program says why and fails.
    platform::os::NamedMutex mutex(QStringLiteral("MRL_MUTEX"));
    if (const auto exitCode = platform::os::refusedStart(mutex))
        return *exitCode;

    const bool splash = mirobel::readSplash();
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel");
    app.setQuitOnLastWindowClosed(false); // the main window's close ends the run
    auto &application = platform::ui::Application();
    application.Title = "Mirobel";
    application.HelpFile = "mirobel.hlp";

    try {
        mirobel::createWindows(splash);
        platform::ui::closeOnTermination(mirobel::MainForm);
        mirobel::closeOnSessionEnd(app);
        QApplication::exec();
    } catch (const std::exception &error) {
        // Start-up failed: the reason goes to the error box, and to the terminal if any.
        std::fprintf(stderr, "%s\n", error.what());
        std::fflush(stderr);
        application.ShowException(error);
    } catch (...) {
        application.ShowException(platform::ui::unknownErrorText());
    }
    mirobel::freeWindows();
    // A password change still on its way to the secret store.
    platform::os::SecretStore::waitForPending(5000);
    return 0;
}
