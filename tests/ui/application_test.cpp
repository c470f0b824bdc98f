/*
 * Tests of the shared application object: the hint it keeps from status tips, the minimise signal
 * of the main window only, and how Run handles a start-up function that throws or a window closed
 * by SIGTERM. Application() is one object across tests, so a test that changes its title or main
 * form puts it back.
 */
#include "platform/ui/application.h"

#include "tests/support/messagerecorder.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using namespace platform::ui;

TEST(Application, HintFollowsTheStatusTipShown)
{
    QMainWindow window;
    auto *button = new QPushButton(&window);
    window.setCentralWidget(button);
    QStatusBar *statusBar = window.statusBar();
    QAction action("&New");
    action.setStatusTip("Create new contact");
    // The spy counts every change of hint, the later clearing included.
    QSignalSpy spy(&Application(), &TApplication::OnHint);

    // The tip travels from the button up to the window: one event for the program.
    action.showStatusText(button);
    EXPECT_EQ(Application().Hint(), "Create new contact");
    EXPECT_EQ(spy.count(), 1);
    // Shown where the program's hint handler puts it, not by the window on its own.
    EXPECT_TRUE(statusBar->currentMessage().isEmpty());

    QAction other("&Delete");
    other.setStatusTip("Delete selected contact");
    other.showStatusText(button);
    EXPECT_EQ(Application().Hint(), "Delete selected contact");

    // Leaving the item clears the hint.
    Application().setHint({});
    // Three: the two tips and the clearing.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(Application().Hint().isEmpty());
}

TEST(Application, OnlyTheMainWindowsMinimisingIsReportedAndOnce)
{
    QWidget window, other;
    auto *child = new QWidget(&window);
    window.show();
    other.show();
    QSignalSpy spy(&Application(), &TApplication::OnMinimize);

    // No main window yet, then another window than the main one.
    window.setWindowState(Qt::WindowMinimized);
    window.setWindowState(Qt::WindowNoState);
    // Minimising before this call was not reported, since there was no main window yet.
    Application().setMainForm(&window);
    other.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(spy.count(), 0);

    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(spy.count(), 1);
    // Already minimised; a child widget's state is no window's.
    window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    child->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(spy.count(), 1);

    // Restoring and then minimising again is reported a second time.
    window.setWindowState(Qt::WindowNoState);
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(spy.count(), 2);
    // Cleared so later tests do not see this window, which is destroyed when the test ends, as the
    // main form.
    Application().setMainForm(nullptr);
}

TEST(Application, RunShowsAStartUpErrorAndEnds)
{
    testsupport::MessageBoxRecorder recorder;
    const QString title = Application().Title;
    // Run catches what the start-up function throws, shows its message with Title as the caption,
    // and returns 0.
    Application().Title = "Mirobel";
    const int rc = Application().Run(
        []() -> QWidget * { throw std::runtime_error("Cannot open file /b/Data/notes.dat"); });
    Application().Title = title;
    EXPECT_EQ(rc, 0);
    const auto &box = recorder.single();
    EXPECT_EQ(box.text, "Cannot open file /b/Data/notes.dat");
    EXPECT_EQ(box.title, "Mirobel");
    EXPECT_EQ(box.icon, MessageIcon::Stop);
}

TEST(Application, RunEndsWhenATerminationSignalClosesTheMainWindow)
{
    QWidget *window = nullptr;
    bool closed = false;
    const int rc = Application().Run([&] {
        window = new QWidget;
        window->show();
        QObject::connect(window, &QObject::destroyed, [&] { closed = true; });
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Raised only once the event loop runs, so the signal closes the window and the loop ends.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        return window;
    });
    // The window deletes itself on close through a deferred delete; handling it here lets
    // destroyed set closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(closed);
}
