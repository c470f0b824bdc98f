// The record-window frame over the real main window: the stored placement of the five windows
// in every state, the close box that only minimises, the activation that hands the main
// window's menus, mode items, tool buttons and status line to the active window, and the
// record commands disabled at construction when a window's table shows no row.
#include "mirobel/records/recordwindow.h"

#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/statusbar.h"
#include "platform/data/formatsettings.h"
#include "platform/registry/registry.h"
#include "tests/records/recordsfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace mirobel;
using namespace recordstest;

namespace {

// One record window: its global, its settings' prefix and its designed size.
struct WindowCase
{
    QWidget *(*form)();
    const char *prefix; // "NWin": NWinState, NWinL, NWinT, NWinW, NWinH
    QSize designSize;
};

const WindowCase Windows[] = {
    {[]() -> QWidget * { return ContactsForm; }, "CWin", QSize(746, 450)},
    {[]() -> QWidget * { return NotesForm; }, "NWin", QSize(747, 476)},
    {[]() -> QWidget * { return CalendarForm; }, "CldWin", QSize(700, 500)},
    {[]() -> QWidget * { return CallsForm; }, "ClWin", QSize(700, 504)},
    {[]() -> QWidget * { return MailForm; }, "MWin", QSize(809, 531)},
};

QString setting(const char *prefix, const char *value)
{
    return QLatin1String(prefix) + QLatin1String(value);
}

QRect storedBounds(int window)
{
    return QRect(11 + 7 * window, 13 + 5 * window, 401 + 10 * window, 303 + 10 * window);
}

int readInteger(const QString &name)
{
    platform::registry::Registry registry;
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(registry.openKey(QLatin1String(SettingsKey), false));
    return registry.readInteger(name);
}

class RecordWindowTest : public RecordsFixture
{};

TEST_F(RecordWindowTest, EachWindowTakesItsStoredStateAndWritesItsRealStateBack)
{
    // Four starts, each window in another state each time: 0 normal at the stored bounds,
    // 1 minimised, 2 maximised, 3 (hand-edited) the designed size where the frame puts it.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto stateOf = [round](int window) { return (window + round) % 4; };
        mirobeltest::writeSettings([&](platform::registry::Registry &r) {
            for (int w = 0; w < 5; ++w) {
                const QRect b = storedBounds(w);
                r.writeInteger(setting(Windows[w].prefix, "State"), stateOf(w));
                r.writeInteger(setting(Windows[w].prefix, "L"), b.x());
                r.writeInteger(setting(Windows[w].prefix, "T"), b.y());
                r.writeInteger(setting(Windows[w].prefix, "W"), b.width());
                r.writeInteger(setting(Windows[w].prefix, "H"), b.height());
            }
        });
        start();
        for (int w = 0; w < 5; ++w) {
            SCOPED_TRACE(Windows[w].prefix);
            QMdiSubWindow *window = frame(Windows[w].form());
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isVisible());
            switch (stateOf(w)) {
            case 0:
                EXPECT_FALSE(window->isMinimized() || window->isMaximized());
                EXPECT_EQ(window->geometry(), storedBounds(w));
                break;
            case 1:
                EXPECT_TRUE(window->isMinimized());
                break;
            case 2:
                EXPECT_TRUE(window->isMaximized());
                break;
            case 3:
                EXPECT_FALSE(window->isMinimized() || window->isMaximized());
                EXPECT_EQ(window->size(), Windows[w].designSize);
                EXPECT_NE(window->pos(), storedBounds(w).topLeft());
                break;
            }
        }
        ASSERT_TRUE(MainForm->closeSequence());
        for (int w = 0; w < 5; ++w) {
            const int state = stateOf(w);
            EXPECT_EQ(readInteger(setting(Windows[w].prefix, "State")), state == 3 ? 0 : state)
                << Windows[w].prefix;
            if (state == 0) {
                EXPECT_EQ(readInteger(setting(Windows[w].prefix, "W")), storedBounds(w).width());
            }
        }
        // A minimised window comes back at its designed size: the bounds were not applied.
        MainForm->MainMdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        for (int w = 0; w < 5; ++w)
            if (stateOf(w) == 1) {
                frame(Windows[w].form())->showNormal();
                EXPECT_EQ(frame(Windows[w].form())->size(), Windows[w].designSize);
            }
        freeWindows();
    }
}

TEST_F(RecordWindowTest, ClosingAWindowOnlyMinimisesIt)
{
    start();
    for (const WindowCase &c : Windows) {
        QPointer<QWidget> form = c.form();
        QMdiSubWindow *window = frame(form);
        EXPECT_FALSE(window->close()) << c.prefix;
        ASSERT_FALSE(form.isNull());
        EXPECT_TRUE(window->isMinimized()) << c.prefix;
        EXPECT_TRUE(MainForm->MainMdiArea->subWindowList().contains(window));
        window->showNormal();
        EXPECT_TRUE(form->isVisible()) << c.prefix;
    }
    // A minimised window is written back as minimised.
    frame(NotesForm)->close();
    ASSERT_TRUE(MainForm->closeSequence());
    EXPECT_EQ(readInteger("NWinState"), 1);
}

// The main window's controls that activation switches, in the order of the windows' menus.
struct ModeCase
{
    const char *name;
    QWidget *(*form)();
    QMenu *TMainForm::*menu;
    QAction *TMainForm::*modeItem;
    QToolButton *TMainForm::*button;
};

const ModeCase Modes[] = {
    {"Contacts", Windows[0].form, &TMainForm::MMContactsItem, &TMainForm::MMContactsModeItem,
     &TMainForm::MContactsButton},
    {"Notes", Windows[1].form, &TMainForm::MMNotesItem, &TMainForm::MMNotesModeItem,
     &TMainForm::MNotesButton},
    {"Calendar", Windows[2].form, &TMainForm::MMCalendarItem, &TMainForm::MMCalendarModeItem,
     &TMainForm::MCalendarButton},
    {"Mail", Windows[4].form, &TMainForm::MMMailItem, &TMainForm::MMMailModeItem,
     &TMainForm::MMailButton},
    {"Calls", Windows[3].form, &TMainForm::MMCallsItem, &TMainForm::MMCallsModeItem,
     &TMainForm::MCallsButton},
};

// Only the active window's menu is enabled (in the menu bar too), only its mode item checked
// and only its tool button down.
void expectOwnedBy(const char *active)
{
    for (const ModeCase &m : Modes) {
        const bool own = qstrcmp(m.name, active) == 0;
        SCOPED_TRACE(m.name);
        EXPECT_EQ((MainForm->*m.menu)->isEnabled(), own);
        EXPECT_EQ((MainForm->*m.menu)->menuAction()->isEnabled(), own);
        EXPECT_EQ((MainForm->*m.modeItem)->isChecked(), own);
        EXPECT_EQ((MainForm->*m.button)->isChecked(), own);
    }
}

TEST_F(RecordWindowTest, ActivationHandsTheMenusButtonsAndStatusLineToTheWindow)
{
    platform::data::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    start();
    // The last window made, Contacts, is the active one after start-up.
    expectOwnedBy("Contacts");
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Contacts: 0 rec.");

    addRows(MainForm->NotesTable, 2, "SUBJECT");
    addRows(MainForm->CallsTable, 3);
    MailForm->MailStatusText = QStringLiteral("Mail: connected");
    const QString day = CalendarForm->SelectedDate.toString(QStringLiteral("dd.MM.yyyy"));
    const std::pair<const char *, QString> expected[] = {
        {"Notes", "Notes: 2 rec."}, {"Calendar", "Calendar: " + day}, {"Mail", "Mail: connected"},
        {"Calls", "Calls: 3 rec."}, {"Contacts", "Contacts: 0 rec."}, {"Notes", "Notes: 2 rec."}};
    for (const auto &entry : expected) {
        const char *name = entry.first;
        const QString &status = entry.second;
        SCOPED_TRACE(name);
        const ModeCase &m = *std::find_if(std::begin(Modes), std::end(Modes),
                                          [&](const ModeCase &c) { return c.name == name; });
        activate(m.form());
        expectOwnedBy(name);
        EXPECT_EQ(MainForm->MainStatusBar->panelText(0), status);
    }

    // The tool button and the mode item bring a window to the front, which activates it.
    MainForm->MCallsButton->click();
    expectOwnedBy("Calls");
    MainForm->MMMailModeItem->trigger();
    expectOwnedBy("Mail");
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Mail: connected");

    // A click into a window activates it.
    QApplication::setActiveWindow(MainForm);
    QTest::mouseClick(NotesForm->NotesDBGrid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    expectOwnedBy("Notes");
    platform::data::setShortDateFormat(QString());
}

TEST_F(RecordWindowTest, AnEmptyTableDisablesTheWindowsRecordCommandsAtConstruction)
{
    start();
    const QObject *disabled[] = {NotesForm->NotesDeleteNoteButton,
                                 NotesForm->NotesGridDeleteItem,
                                 MainForm->MMDeleteNote,
                                 MainForm->MMNGotoBookmarkItem,
                                 MainForm->MMMoveNoteItem,
                                 ContactsForm->ContactsReportButton,
                                 MainForm->MMPrintContactItem,
                                 MainForm->MMCGotoBookmarkItem,
                                 CalendarForm->CalendarToDoDeleteButton,
                                 MainForm->MMMoveToDo,
                                 CalendarForm->CalendarScheduleNotifyButton,
                                 MainForm->MMNotifySchedule,
                                 CallsForm->CallsDeleteButton,
                                 MainForm->MMCallsDeleteItem,
                                 MainForm->MMCallsStatItem,
                                 MailForm->MailDeleteButton,
                                 MainForm->MMDeleteMailItem};
    for (const QObject *control : disabled)
        EXPECT_FALSE(control->property("enabled").toBool()) << control->objectName().toStdString();

    // With rows the commands keep their designed state.
    addRows(MainForm->NotesTable, 1, "SUBJECT");
    addRows(MainForm->CallsTable, 1);
    restart();
    EXPECT_TRUE(NotesForm->NotesDeleteNoteButton->isEnabled());
    EXPECT_TRUE(NotesForm->NotesCreateBookmarkButton->isEnabled());
    EXPECT_TRUE(CallsForm->CallsDeleteButton->isEnabled());
    EXPECT_FALSE(ContactsForm->ContactsDeleteContactButton->isEnabled());
}

} // namespace
