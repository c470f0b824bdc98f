// The clock dialog on the real main window, driven through the modal scripter against a time
// server on loopback, with the recording clock: the command's three roads, the fresh port and
// time-out, the settings written at every close, the routine's box, a close that waits for the
// routine, and a settings store that cannot be written.
#include "mirobel/main.h"
#include "mirobel/startup.h"
#include "mirobel/syncfrm.h"
#include "platform/net/timeclient.h"
#include "platform/os/help.h"
#include "platform/ui/helpkey.h"
#include "tests/mirobel/mirobelfixture.h"
#include "tests/support/components.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/modalscripter.h"
#include "tests/support/tempfolders.h"
#include "tests/support/timeserver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace mirobel;
using namespace mirobeltest;
using testsupport::TimeServer;

namespace {

class SyncFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reading with an empty folder creates the key with its defaults, and Path is then
        // overwritten with the staged folder.
        TSettings defaults;
        readSettingsKey(defaults, {});
        stageTables(base.path());
        writeSettings([&](platform::registry::Registry &r) { r.writeString("Path", base.path()); });
        // The fake clock starts at noon local time; clock.sets() records each time the routine
        // sets it.
        clock.setLocalNow(QDate(2025, 6, 15), QTime(12, 0));
        ASSERT_NO_THROW(createWindows(false));
        // The main window is made active so that keyboard shortcuts such as Ctrl+S reach it.
        QApplication::setActiveWindow(MainForm);
    }
    void TearDown() override { freeWindows(); }

    // Reads the current stored value afresh, and returns "(none)" when it is absent, so that a
    // missing value differs from an empty one.
    QString storedSetting(const char *name) const
    {
        platform::registry::Registry registry;
        registry.openKey(QLatin1String(SettingsKey), false);
        return registry.valueExists(name) ? registry.readString(name) : QString("(none)");
    }
    bool storedBool(const char *name) const
    {
        platform::registry::Registry registry;
        registry.openKey(QLatin1String(SettingsKey), false);
        return registry.readBool(name);
    }

    // Fills the dialog to reach the server and presses Start.
    static void start(TSyncForm *form, const TimeServer &server)
    {
        form->SyncHostComboBox->setCurrentText("127.0.0.1");
        form->SyncPortEdit->setValue(server.port());
        form->GoButton->click();
    }

    testsupport::TempRegistry registryFile;
    testsupport::TempBaseFolder base;
    testsupport::MessageBoxRecorder boxes;
    testsupport::FakeSystemClock clock;
    // Each then() handler runs on the next modal dialog shown; shown() lists the dialogs and
    // pending() counts the handlers not yet used.
    testsupport::ModalScripter user;
};

} // namespace

TEST_F(SyncFormTest, TheDialogAsDescribed)
{
    // The handler runs while the dialog is modal; the trigger below returns only after it closes.
    user.then([](QDialog *dialog) {
        auto *form = qobject_cast<TSyncForm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(SyncForm, form);
        EXPECT_EQ(form->parentWidget(), MainForm);
        EXPECT_EQ(form->windowTitle(), "Time synchronization");
        // With no close button and no system menu, the dialog's own buttons are the way to close
        // it.
        EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(platform::ui::helpContextOf(form), 47);
        EXPECT_TRUE(form->GoButton->isDefault());
        EXPECT_EQ(form->GoButton->text(), "Start");
        EXPECT_EQ(form->CloseButton->text(), "Close");
        EXPECT_EQ(form->syncHelpButton->text(), "Help");
        EXPECT_EQ(form->SynchBreakRCCheckBox->text(), "Brea&k remote connection");
        EXPECT_TRUE(form->SyncHostComboBox->isEditable());
        ASSERT_EQ(form->SyncHostComboBox->count(), 5);
        EXPECT_EQ(form->SyncHostComboBox->itemText(0), TSettings::DefaultSyncHost);
        EXPECT_EQ(form->SyncHostComboBox->currentText(), TSettings::DefaultSyncHost);
        EXPECT_EQ(form->SyncPortEdit->minimum(), 0);
        EXPECT_EQ(form->SyncPortEdit->maximum(), 9999);
        EXPECT_EQ(form->SyncTOutEdit->minimum(), 1);
        EXPECT_EQ(form->SyncTOutEdit->maximum(), 10);
        // The time client starts on port 37, while the spin box allows 0 to 9999.
        EXPECT_EQ(testsupport::findComponent<platform::net::TimeClient>(form, "TimeSyncer")->port(),
                  37);
        // The controls in the focus chain, from Start round to Start.
        QStringList order;
        // Walks the focus chain from GoButton, skipping Qt's internal widgets and unnamed ones;
        // the cap of 20 ends the loop if the chain never returns.
        QWidget *w = form->GoButton;
        do {
            if (w->focusPolicy() != Qt::NoFocus && w->parentWidget() &&
                !w->objectName().startsWith("qt_") && !w->objectName().isEmpty())
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != form->GoButton && order.size() < 20);
        EXPECT_EQ(order.join(' ').toStdString(),
                  "GoButton CloseButton syncHelpButton SyncHostComboBox SyncPortEdit SyncTOutEdit "
                  "SynchBreakRCCheckBox");
        form->syncHelpButton->click();
        EXPECT_EQ(platform::os::help::lastContext(), 47);
    });
    MainForm->MMSyncItem->trigger();
    EXPECT_EQ(SyncForm, nullptr) << "freed when the command ends";
}

// The menu item, the tool button and Ctrl+S open it; each opening starts from 37 and 3.
TEST_F(SyncFormTest, EachRoadOpensItWithPort37AndThreeMinutes)
{
    // One handler for each opening. Each sets the port and time-out to 99 and 7 before closing, so
    // finding 37 and 3 at the next opening shows they are reset.
    for (int i = 0; i < 3; ++i)
        user.then([](QDialog *dialog) {
            auto *form = qobject_cast<TSyncForm *>(dialog);
            EXPECT_EQ(form->SyncPortEdit->value(), 37);
            EXPECT_EQ(form->SyncTOutEdit->value(), 3);
            form->SyncPortEdit->setValue(99);
            form->SyncTOutEdit->setValue(7);
            form->CloseButton->click();
        });
    MainForm->MMSyncItem->trigger();
    MainForm->MSyncButton->click();
    // Focus goes to the MDI area so that Ctrl+S is handled by the main window's shortcut.
    MainForm->MainMdiArea->setFocus();
    QTest::keyClick(MainForm, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(user.shown(), QStringList({"SyncForm", "SyncForm", "SyncForm"}));
    EXPECT_EQ(user.pending(), 0u);
}

TEST_F(SyncFormTest, CloseAfterAHostChangeStoresTheSettingsWithoutAQuery)
{
    TimeServer server(9999);
    // Starts false, so that the checked box in the dialog shows up as a change.
    MainForm->SynchBreakRC = false;
    user.then([&](QDialog *dialog) {
        auto *form = qobject_cast<TSyncForm *>(dialog);
        form->SyncHostComboBox->setCurrentText("127.0.0.1");
        form->SyncPortEdit->setValue(server.port());
        form->SynchBreakRCCheckBox->setChecked(true);
        form->CloseButton->click();
        EXPECT_FALSE(form->isVisible());
    });
    MainForm->MMSyncItem->trigger();
    // A short wait lets any stray connection arrive before the server is asked.
    QTest::qWait(50);
    // No connection and no clock change: Close stores the settings without querying.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(clock.sets().isEmpty());
    EXPECT_EQ(MainForm->SyncHost, "127.0.0.1");
    EXPECT_TRUE(MainForm->SynchBreakRC);
    EXPECT_EQ(storedSetting("SyncHost"), "127.0.0.1");
    EXPECT_TRUE(storedBool("SynchBreakRC"));

    // The next opening shows them.
    user.then([](QDialog *dialog) {
        auto *form = qobject_cast<TSyncForm *>(dialog);
        EXPECT_EQ(form->SyncHostComboBox->currentText(), "127.0.0.1");
        EXPECT_TRUE(form->SynchBreakRCCheckBox->isChecked());
    });
    MainForm->MMSyncItem->trigger();
}

TEST_F(SyncFormTest, StartSetsTheClockOrShowsTheError)
{
    TimeServer server(9999);
    // 2025-06-15 11:59:30 UTC: the clock goes back half a minute.
    server.thenCount(0xEBF93422u);
    // A second exchange, in which the server closes without answering.
    server.then({{}, true});
    user.then([&](QDialog *dialog) {
        auto *form = qobject_cast<TSyncForm *>(dialog);
        start(form, server);
        // Start is disabled while the routine runs and enabled again when it ends; qWaitFor polls
        // for up to ten seconds.
        EXPECT_FALSE(form->GoButton->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->GoButton->isEnabled(); }, 10000));
        EXPECT_TRUE(boxes.boxes().empty());
        ASSERT_EQ(clock.sets().size(), 1);
        EXPECT_EQ(clock.sets()[0], QDateTime(QDate(2025, 6, 15), QTime(11, 59, 30), Qt::UTC));

        form->GoButton->click(); // the server closes without an answer
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->GoButton->isEnabled(); }, 10000));
        const testsupport::RecordedBox &box = boxes.single();
        EXPECT_EQ(box.text, "Synchronization error");
        EXPECT_EQ(box.title, "Mirobel");
        EXPECT_EQ(box.icon, platform::ui::MessageIcon::None);
        EXPECT_EQ(box.buttons, QList<int>({platform::ui::IDOK}));
        // A failed query leaves the clock alone.
        EXPECT_EQ(clock.sets().size(), 1);
        form->CloseButton->click();
    });
    MainForm->MMSyncItem->trigger();
    // One connection for each press of Start.
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(SyncFormTest, CloseDuringAQueryWaitsForTheRoutine)
{
    TimeServer server(9999);
    // The server accepts the connection but sends nothing until release is called.
    server.thenSilence();
    // Preset to true, so that a handler ending before its assignment fails the check.
    bool closedEarly = true;
    user.then([&](QDialog *dialog) {
        auto *form = qobject_cast<TSyncForm *>(dialog);
        start(form, server);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1; }, 10000));
        // Close and Escape during the query both leave the dialog open with Start disabled.
        form->CloseButton->click();
        QTest::keyClick(form, Qt::Key_Escape);
        closedEarly = !form->isVisible();
        EXPECT_FALSE(form->GoButton->isEnabled());
        EXPECT_EQ(storedSetting("SyncHost"), TSettings::DefaultSyncHost) << "not closed yet";
        // Releasing the answer lets the routine finish, after which the pending close goes
        // through.
        server.release(TimeServer::countBytes(0xEBF93422u));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 10000));
    });
    MainForm->MMSyncItem->trigger();
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(clock.sets().size(), 1) << "the routine ran to its end";
    EXPECT_EQ(storedSetting("SyncHost"), "127.0.0.1");
}

TEST_F(SyncFormTest, AStoreThatCannotBeWrittenIsSilent)
{
    // A file stands where the store's folder should be, so the store cannot be written.
    testsupport::writeFile(registryFile.path() + ".file", "not a folder");
    qputenv("MIROBEL_REGISTRY", (registryFile.path() + ".file/registry.reg").toUtf8());
    user.then([](QDialog *dialog) {
        auto *form = qobject_cast<TSyncForm *>(dialog);
        form->SyncHostComboBox->setCurrentText("time.example");
        form->CloseButton->click();
    });
    MainForm->MMSyncItem->trigger();
    // No message box is shown, and the new host is still kept in memory.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(MainForm->SyncHost, "time.example");
}
