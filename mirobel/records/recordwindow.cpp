#include "mirobel/records/recordwindow.h"

#include "mirobel/main.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/guard.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace mirobel::records {

namespace {

// A record window lives until the program ends: its close box and its system menu's Close
// only minimise it.
class MinimiseOnClose : public QObject
{
public:
    explicit MinimiseOnClose(QMdiSubWindow *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Close)
            return false;
        event->ignore();
        m_window->showMinimized();
        return true;
    }

private:
    QMdiSubWindow *m_window;
};

// While a record window is made, and until the main window first shows, bringing a window to
// the front does not pass a maximised window's state on to it, so that each window keeps the
// state stored for it; afterwards the frame's own way comes back.
constexpr auto KeepStatesOption = QMdiArea::DontMaximizeSubWindowOnActivation;
constexpr char KeepingStates[] = "keepingStoredStates";

// Gives the frame its way back once the main window shows (its children, the frame among them,
// have shown by then).
class StatesKeptUntilShown : public QObject
{
public:
    StatesKeptUntilShown(QMdiArea *area, bool was) : QObject(area), m_area(area), m_was(was)
    {
        area->setProperty(KeepingStates, true);
        area->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area->window() && event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            m_area->setOption(KeepStatesOption, m_was);
            m_area->setProperty(KeepingStates, false);
        }
        return false;
    }

private:
    QMdiArea *m_area;
    bool m_was;
};

class KeepStoredStates
{
public:
    explicit KeepStoredStates(QMdiArea *area) : m_area(area)
    {
        if (area->property(KeepingStates).toBool())
            return;
        const bool was = area->testOption(KeepStatesOption);
        area->setOption(KeepStatesOption);
        if (area->window()->isVisible())
            m_restore = was;
        else
            new StatesKeptUntilShown(area, was);
    }
    ~KeepStoredStates()
    {
        if (m_restore)
            m_area->setOption(KeepStatesOption, *m_restore);
    }
    KeepStoredStates(const KeepStoredStates &) = delete;
    KeepStoredStates &operator=(const KeepStoredStates &) = delete;

private:
    QMdiArea *m_area;
    std::optional<bool> m_restore;
};

// The main window's top menu, mode item and tool button of each record window, in the order
// of RecordKind.
struct ModeControls
{
    QMenu *menu;
    QAction *modeItem;
    QToolButton *button;
};

std::array<ModeControls, 5> modeControlsByKind()
{
    const TMainForm *m = MainForm;
    return {{{m->MMContactsItem, m->MMContactsModeItem, m->MContactsButton},
             {m->MMNotesItem, m->MMNotesModeItem, m->MNotesButton},
             {m->MMCalendarItem, m->MMCalendarModeItem, m->MCalendarButton},
             {m->MMMailItem, m->MMMailModeItem, m->MMailButton},
             {m->MMCallsItem, m->MMCallsModeItem, m->MCallsButton}}};
}

QList<QObject *> objectsNamed(const QObject *owner, const char *name)
{
    return owner->findChildren<QObject *>(QLatin1String(name));
}

// A menu is switched with its entry in the menu bar, which is an action of its own.
void setEnabledOf(QObject *object, bool on)
{
    if (auto *menu = qobject_cast<QMenu *>(object)) {
        menu->setEnabled(on);
        menu->menuAction()->setEnabled(on);
    } else if (auto *action = qobject_cast<QAction *>(object)) {
        action->setEnabled(on);
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        widget->setEnabled(on);
    }
}

} // namespace

QMdiSubWindow *placeRecordWindow(QWidget *form, const QSize &designSize, int state,
                                 const QRect &bounds, std::function<void()> activate)
{
    QMdiArea *area = MainForm->MainMdiArea;
    const KeepStoredStates keep(area);
    QMdiSubWindow *window = area->addSubWindow(form);
    window->setObjectName(form->objectName() + QStringLiteral("Window"));
    new MinimiseOnClose(window);
    QObject::connect(area, &QMdiArea::subWindowActivated, form,
                     [window, activate = std::move(activate)](QMdiSubWindow *active) {
                         if (active == window)
                             platform::ui::guard(activate);
                     });
    window->resize(designSize);
    window->show();
    switch (state) {
    case 0:
        window->showNormal();
        window->setGeometry(bounds);
        break;
    case 1:
        window->showMinimized();
        break;
    case 2:
        window->showMaximized();
        break;
    default:
        break;
    }
    return window;
}

void activateRecordWindow(QWidget *form)
{
    auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    if (!window)
        return;
    QMdiArea *area = window->mdiArea();
    const KeepStoredStates keep(area);
    // Activation is announced once per change of the active window; a window that is already
    // active is announced again, as each activation of it is.
    if (area->activeSubWindow() == window)
        emit area->subWindowActivated(window);
    else
        area->setActiveSubWindow(window);
}

void announceRecordWindow(RecordKind kind, const QString &statusText)
{
    const auto controls = modeControlsByKind();
    const auto own = size_t(kind);
    for (size_t i = 0; i < controls.size(); ++i) {
        setEnabledOf(controls[i].menu, i == own);
        controls[i].modeItem->setChecked(i == own);
    }
    MainForm->MainStatusBar->setPanelText(0, statusText);
    for (size_t i = 0; i < controls.size(); ++i)
        if (i != own)
            controls[i].button->setChecked(false);
    controls[own].button->setChecked(true);
}

QString countStatus(const QString &caption, const platform::data::ClientDataSet *table)
{
    return QStringLiteral("%1: %2 rec.").arg(caption).arg(table->recordCount());
}

void disableWhenEmpty(const platform::data::ClientDataSet *table, QWidget *form,
                      std::initializer_list<const char *> names)
{
    if (!table->isEmpty())
        return;
    for (const char *name : names) {
        QList<QObject *> found = objectsNamed(form, name);
        if (found.isEmpty())
            found = objectsNamed(MainForm, name);
        for (QObject *object : found)
            setEnabledOf(object, false);
    }
}

WindowPlacement recordPlacement(const QWidget *form)
{
    const QWidget *window = form->parentWidget() ? form->parentWidget() : form;
    WindowPlacement placement;
    placement.state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    placement.bounds = window->geometry();
    return placement;
}

QToolButton *namedButton(QWidget *form, const char *name)
{
    auto *button = new QToolButton(form);
    button->setObjectName(QLatin1String(name));
    return button;
}

QAction *namedAction(QWidget *form, const char *name, const QString &text)
{
    auto *action = new QAction(text, form);
    action->setObjectName(QLatin1String(name));
    return action;
}

FolderPanel createFolderPanel(QWidget *form, const char *panelName, const char *treeName,
                              const char *folderFile)
{
    auto *panel = new QWidget(form);
    panel->setObjectName(QLatin1String(panelName));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tree = new QTreeWidget(panel);
    tree->setObjectName(QLatin1String(treeName));
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    loadFolderFile(tree, tables::dataFilePath(MainForm->Path, folderFile));
    tree->setCurrentItem(tree->topLevelItem(0));
    return {panel, tree, layout};
}

int controlHeight(const QWidget *form, const char *name, int fallback)
{
    const auto *control = form ? form->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    return control ? control->height() : fallback;
}

int controlWidth(const QWidget *form, const char *name, int fallback)
{
    const auto *control = form ? form->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    return control ? control->width() : fallback;
}

} // namespace mirobel::records
