// The record-window frame over the real main window: the stored placement of the five windows
// in every state, the close box that only minimises, the activation that hands the main
// window's menus, mode items, tool buttons and status line to the active window, the record
// commands disabled at construction when a window's table shows no row, the table events that
// run while a window is built, and the routing of every window's command table.
#include "mirobel/records/recordwindow.h"

#include "mirobel/createform.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/statusbar.h"
#include "platform/data/formatsettings.h"
#include "platform/registry/registry.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/components.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <vector>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;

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

// One record command of each table: the window's own control and the main menu's item.
struct StateCase
{
    const char *what;
    ClientDataSet *TMainForm::*table;
    QObject *(*control)();
    QAction *TMainForm::*item;
};

const StateCase StateCases[] = {
    {"contacts", &TMainForm::ContactsTable,
     [] { return (QObject *)ContactsForm->ContactsReportButton; }, &TMainForm::MMPrintContactItem},
    {"notes", &TMainForm::NotesTable, [] { return (QObject *)NotesForm->NotesDeleteNoteButton; },
     &TMainForm::MMDeleteNote},
    {"to-do", &TMainForm::CalendarToDoTable,
     [] { return (QObject *)CalendarForm->CalendarToDoMarkButton; }, &TMainForm::MMMarkToDo},
    {"schedule", &TMainForm::CalendarScheduleTable,
     [] { return (QObject *)CalendarForm->CalendarScheduleNotifyButton; },
     &TMainForm::MMNotifySchedule},
    {"calls", &TMainForm::CallsTable, [] { return (QObject *)CallsForm->CallsGridDeleteItem; },
     &TMainForm::MMCallsDeleteItem},
    {"mail", &TMainForm::MailTable, [] { return (QObject *)MailForm->MailHeaderButton; },
     &TMainForm::MMHeaderItem},
};

TEST_F(RecordWindowTest, TheRecordCommandsFollowTheirTableThroughInsertsPostsAndDeletes)
{
    start();
    for (const StateCase &c : StateCases) {
        SCOPED_TRACE(c.what);
        ClientDataSet *table = MainForm->*c.table;
        auto enabled = [&] {
            const bool control = c.control()->property("enabled").toBool();
            EXPECT_EQ((MainForm->*c.item)->isEnabled(), control) << "the window and the menu agree";
            return control;
        };
        EXPECT_FALSE(enabled());
        table->append();
        EXPECT_TRUE(enabled()) << "a new row";
        table->cancel();
        addRows(table, 2);
        (MainForm->*c.item)->setEnabled(false); // whatever set it, the next change decides
        table->edit();
        table->post();
        EXPECT_TRUE(enabled()) << "posted";
        table->remove();
        EXPECT_TRUE(enabled()) << "one row left";
        table->remove();
        EXPECT_FALSE(enabled()) << "the last row deleted";
    }
}

// The names of a window's components, sorted (Qt's own inner widgets left out).
std::string componentNames(const QWidget *form)
{
    QStringList names;
    for (const QObject *child : form->findChildren<QObject *>())
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            names << child->objectName();
    names.sort();
    return names.join(u' ').toStdString();
}

// While a record window is built, runs the main window's table events of all six tables
// whenever the window's construction reaches into the main window (placement, activation,
// menus, status line), and notes at every table event run then, those the window's own steps
// fire included, which of the window's components existed.
class EventsWhileBuilding : public QObject
{
public:
    explicit EventsWhileBuilding(std::function<QWidget *()> form) : m_form(std::move(form))
    {
        for (ClientDataSet *table : tables()) {
            for (ClientDataSet::NotifyEvent *event : events(table)) {
                m_saved.push_back({event, *event});
                if (*event)
                    *event = [this, inner = *event](ClientDataSet *dataSet) {
                        note();
                        inner(dataSet);
                    };
            }
        }
        qApp->installEventFilter(this);
    }
    ~EventsWhileBuilding() override
    {
        qApp->removeEventFilter(this);
        for (auto &[event, handler] : m_saved)
            *event = handler;
    }

    // The components seen at each table event.
    std::vector<std::string> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *) override
    {
        QWidget *form = m_form();
        if (m_firing || !form || !reachesMainWindow(watched, form))
            return false;
        m_firing = true;
        for (ClientDataSet *table : tables())
            for (ClientDataSet::NotifyEvent *event : events(table))
                if (*event && event != &table->beforePost) // a post stamps fields of an edit
                    (*event)(table);
        m_firing = false;
        return false;
    }

private:
    static std::vector<ClientDataSet *> tables()
    {
        const TMainForm *m = MainForm;
        return {m->ContactsTable,         m->NotesTable, m->CalendarToDoTable,
                m->CalendarScheduleTable, m->CallsTable, m->MailTable};
    }
    static std::vector<ClientDataSet::NotifyEvent *> events(ClientDataSet *table)
    {
        return {&table->beforePost, &table->afterInsert, &table->afterScroll, &table->afterPost,
                &table->afterDelete};
    }
    // An object of the main window outside the window being built.
    static bool reachesMainWindow(const QObject *watched, const QWidget *form)
    {
        for (const QObject *o = watched; o; o = o->parent()) {
            if (o == form)
                return false;
            if (o == MainForm)
                return true;
        }
        return false;
    }
    void note()
    {
        if (QWidget *form = m_form())
            seen.push_back(componentNames(form));
    }

    std::function<QWidget *()> m_form;
    std::vector<std::pair<ClientDataSet::NotifyEvent *, ClientDataSet::NotifyEvent>> m_saved;
    bool m_firing = false;
};

TEST_F(RecordWindowTest, NoTableEventSeesAWindowWhoseComponentsAreNotAllMade)
{
    ASSERT_NO_THROW(createForm(MainForm));
    struct Case
    {
        const char *name;
        std::function<void()> create;
        std::function<QWidget *()> form;
    };
    // In the order start-up makes them.
    const Case cases[] = {
        {"Mail", [] { createForm(MailForm); }, [] { return static_cast<QWidget *>(MailForm); }},
        {"Calls", [] { createForm(CallsForm); }, [] { return static_cast<QWidget *>(CallsForm); }},
        {"Calendar", [] { createForm(CalendarForm); },
         [] { return static_cast<QWidget *>(CalendarForm); }},
        {"Notes", [] { createForm(NotesForm); }, [] { return static_cast<QWidget *>(NotesForm); }},
        {"Contacts", [] { createForm(ContactsForm); },
         [] { return static_cast<QWidget *>(ContactsForm); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EventsWhileBuilding events(c.form);
        ASSERT_NO_THROW(c.create());
        const std::string built = componentNames(c.form());
        EXPECT_FALSE(events.seen.empty()) << "no table event ran while the window was built";
        for (const std::string &components : events.seen)
            EXPECT_EQ(components, built);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// The program ends with the focus anywhere in a window, e.g. on a tool button reached with Tab:
// the focus passed on while the window is taken apart runs none of its handlers (the sanitizer
// build sees a handler reaching into the half-destroyed window).
TEST_F(RecordWindowTest, AWindowFreedWhileItHoldsTheFocusRunsNoHandlerOfIt)
{
    for (const WindowCase &window : Windows) {
        start();
        QApplication::setActiveWindow(MainForm);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
        QWidget *form = window.form();
        SCOPED_TRACE(form->objectName().toStdString());
        activate(form);
        QWidget *focus = nullptr;
        for (QToolButton *button : form->findChildren<QToolButton *>())
            if (!focus && button->isVisible() && button->focusPolicy() != Qt::NoFocus &&
                qobject_cast<QToolBar *>(button->parentWidget()))
                focus = button;
        if (!focus)
            continue;
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focus->hasFocus());
        freeWindows();
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(RecordWindowTest, WhatShowsInAWindowHasItsPlaceAndSomethingToShow)
{
    start();
    for (const WindowCase &window : Windows) {
        QWidget *form = window.form();
        SCOPED_TRACE(form->objectName().toStdString());
        ASSERT_TRUE(form->isVisible());
        // A button shows its caption or its glyph.
        for (const QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->isVisible()) {
                EXPECT_FALSE(button->text().isEmpty() && button->icon().isNull())
                    << button->objectName().toStdString() << " is a bare button";
            }
        }
        // Components that a layout places cover none of their neighbours.
        QList<QWidget *> containers = form->findChildren<QWidget *>();
        containers << form;
        for (const QWidget *container : containers) {
            if (!container->layout() || !container->isVisible())
                continue;
            QList<const QWidget *> shown;
            for (const QWidget *child :
                 container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible() && !child->isWindow())
                    shown << child;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                for (qsizetype j = i + 1; j < shown.size(); ++j) {
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << shown[i]->objectName().toStdString() << " and "
                        << shown[j]->objectName().toStdString() << " overlap";
                }
            }
        }
    }
}

// Triggers the button or item as the user would.
void trigger(QObject *component)
{
    if (auto *action = qobject_cast<QAction *>(component)) {
        action->setEnabled(true);
        action->trigger();
    } else if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        button->setEnabled(true);
        button->click();
    } else {
        ADD_FAILURE() << "neither a button nor an item";
    }
}

template <typename Form> void expectRouted(Form *form, mirobeltest::CommandRecorder &commands)
{
    for (const Command<Form> &row : Form::commands()) {
        SCOPED_TRACE(row.component);
        trigger(testsupport::findComponent<QObject>(form, row.component));
        EXPECT_EQ(commands.take(), QStringList(row.handlerName));
    }
}

TEST_F(RecordWindowTest, EveryButtonAndItemOfTheCommandTablesRunsItsHandlerOnce)
{
    start();
    mirobeltest::CommandRecorder commands;
    expectRouted(ContactsForm, commands);
    expectRouted(NotesForm, commands);
    expectRouted(CalendarForm, commands);
    expectRouted(CallsForm, commands);
    expectRouted(MailForm, commands);
}

} // namespace
