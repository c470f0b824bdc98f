#include "mirobel/records/recordwindow.h"

#include "mirobel/main.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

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

// The main window's controls of the five record windows, in the order of RecordKind.
constexpr std::array<const char *, 5> TopMenus = {"MMContactsItem", "MMNotesItem", "MMCalendarItem",
                                                  "MMMailItem", "MMCallsItem"};
constexpr std::array<const char *, 5> ModeItems = {"MMContactsModeItem", "MMNotesModeItem",
                                                   "MMCalendarModeItem", "MMMailModeItem",
                                                   "MMCallsModeItem"};
constexpr std::array<const char *, 5> ToolButtons = {
    "MContactsButton", "MNotesButton", "MCalendarButton", "MMailButton", "MCallsButton"};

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

// Checked for an item, down for a tool button (a button that cannot stay checked is held down).
void setCheckedOf(QObject *object, bool on)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setChecked(on);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        if (button->isCheckable())
            button->setChecked(on);
        else
            button->setDown(on);
    }
}

} // namespace

QMdiSubWindow *placeRecordWindow(QWidget *form, const QSize &designSize, int state,
                                 const QRect &bounds, std::function<void()> activate)
{
    QMdiArea *area = MainForm->MainMdiArea;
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
    // Activation is announced once per change of the active window; a window that is already
    // active is announced again, as each activation of it is.
    if (area->activeSubWindow() == window)
        emit area->subWindowActivated(window);
    else
        area->setActiveSubWindow(window);
}

void announceRecordWindow(RecordKind kind, const QString &statusText)
{
    const auto own = size_t(kind);
    for (size_t i = 0; i < TopMenus.size(); ++i) {
        for (QObject *menu : objectsNamed(MainForm, TopMenus[i]))
            setEnabledOf(menu, i == own);
        for (QObject *item : objectsNamed(MainForm, ModeItems[i]))
            setCheckedOf(item, i == own);
    }
    MainForm->MainStatusBar->setPanelText(0, statusText);
    for (size_t i = 0; i < ToolButtons.size(); ++i)
        if (i != own)
            for (QObject *button : objectsNamed(MainForm, ToolButtons[i]))
                setCheckedOf(button, false);
    for (QObject *button : objectsNamed(MainForm, ToolButtons[own]))
        setCheckedOf(button, true);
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

FolderPanel folderPanel(QWidget *form, const char *panelName, const char *treeName,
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
