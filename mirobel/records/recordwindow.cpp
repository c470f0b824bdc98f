/*
 * Places the record windows in the main window's MDI area and builds the parts they share.
 * placeRecordWindow makes a form a subwindow that minimises instead of closing, runs its activate
 * handler on each activation and restores the stored state. KeepStoredStates keeps activation from
 * spreading a maximised state until the main window has shown, and recordPlacement reads the state
 * back in the same codes. announceRecordWindow and CommandControl set the main window's menus,
 * mode items, buttons and commands for the active kind. Small event filters, each parented to what
 * it watches, keep a splitter's first pane, report resizes or open popup menus.
 */
#include "mirobel/records/recordwindow.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/vindexbar.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/guard.h"
#include "platform/ui/imagelist.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <numeric>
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
        // Returning true after ignoring the event keeps the subwindow open, so the form stays.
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
// Marks the area while a StatesKeptUntilShown is pending, so later guards leave the option to it.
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
        // Runs once, on the main window's first Show, putting back the value the option had when
        // this object was made.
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

// With the main window visible, restores the earlier option value when the scope ends; before
// that, hands the restore to a StatesKeptUntilShown, and while one is pending changes nothing.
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

// Recurses only through nested layouts, not through the layouts of child widgets.
bool holds(const QLayout *layout, const QWidget *widget)
{
    if (layout->indexOf(widget) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i)
        if (const QLayout *inner = layout->itemAt(i)->layout(); inner && holds(inner, widget))
            return true;
    return false;
}

// A direct child of the window that its layout does not hold has no place to show: shown, it
// would sit over the window's top-left corner.
void hideUnplaced(QWidget *form)
{
    const QLayout *layout = form->layout();
    // Windows, such as popup menus, are skipped; a form without a layout has every other direct
    // child hidden.
    for (QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !(layout && holds(layout, child)))
            child->hide();
}

// The main window's top menu, mode item and tool button of each record window, in the order
// of RecordKind.
struct ModeControls
{
    QMenu *menu;
    QAction *modeItem;
    QToolButton *button;
};

// Indexed by the RecordKind value in announceRecordWindow, so the order must match it.
std::array<ModeControls, 5> modeControlsByKind()
{
    const TMainForm *m = MainForm;
    return {{{m->MMContactsItem, m->MMContactsModeItem, m->MContactsButton},
             {m->MMNotesItem, m->MMNotesModeItem, m->MNotesButton},
             {m->MMCalendarItem, m->MMCalendarModeItem, m->MCalendarButton},
             {m->MMMailItem, m->MMMailModeItem, m->MMailButton},
             {m->MMCallsItem, m->MMCallsModeItem, m->MCallsButton}}};
}

} // namespace

// state uses recordPlacement's codes: 0 normal at bounds, 1 minimised, 2 maximised; any other
// value leaves the design size.
QMdiSubWindow *placeRecordWindow(QWidget *form, const QSize &designSize, int state,
                                 const QRect &bounds, std::function<void()> activate)
{
    hideUnplaced(form);
    QMdiArea *area = MainForm->MainMdiArea;
    const KeepStoredStates keep(area);
    QMdiSubWindow *window = area->addSubWindow(form);
    window->setObjectName(form->objectName() + QStringLiteral("Window"));
    new MinimiseOnClose(window);
    // The form is the context, so the connection ends with the form; only this subwindow's
    // activation runs activate.
    QObject::connect(area, &QMdiArea::subWindowActivated, form,
                     [window, activate = std::move(activate)](QMdiSubWindow *active) {
                         if (active == window)
                             platform::ui::guard(activate);
                     });
    // Sized before showing, so the window starts at the design size; only state 0 moves it to the
    // stored bounds.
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
    // A form not yet placed has no QMdiSubWindow parent and is left as it is.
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
    // kind must be one of the five kinds; any other value indexes past the array.
    const auto controls = modeControlsByKind();
    const auto own = size_t(kind);
    for (size_t i = 0; i < controls.size(); ++i) {
        // Only the own kind's top menu stays enabled and only its mode item checked.
        CommandControl(controls[i].menu).setEnabled(i == own);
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
    // For example, caption "Contacts" with 3 records gives "Contacts: 3 rec.".
    return QStringLiteral("%1: %2 rec.").arg(caption).arg(table->recordCount());
}

// Acts on the widget if set, else the item, else the menu. A widget or menu is switched only when
// WA_ForceDisabled shows its own state differs from the one asked: enabled true with the flag set
// calls setEnabled(true), while with the flag clear it does nothing.
void CommandControl::setEnabled(bool enabled) const
{
    if (m_widget) {
        if (m_widget->testAttribute(Qt::WA_ForceDisabled) == enabled)
            m_widget->setEnabled(enabled);
    } else if (m_item) {
        if (m_item->isEnabled() == enabled)
            return;
        m_item->setEnabled(enabled);
        if (QMenu *menu = m_item->menu()) // the entry of a submenu
            menu->setEnabled(enabled);
    } else {
        if (m_menu->testAttribute(Qt::WA_ForceDisabled) == enabled)
            m_menu->setEnabled(enabled);
        // The menu's entry in its parent follows on every call, even when the menu widget was
        // already right.
        m_menu->menuAction()->setEnabled(enabled);
    }
}

void setCommandsEnabled(std::initializer_list<CommandControl> controls, bool enabled)
{
    for (const CommandControl &control : controls)
        control.setEnabled(enabled);
}

// A form with no parent reads itself; minimised takes precedence over maximised.
WindowPlacement recordPlacement(const QWidget *form)
{
    const QWidget *window = form->parentWidget() ? form->parentWidget() : form;
    WindowPlacement placement;
    placement.state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    placement.bounds = window->geometry();
    return placement;
}

// The tree fills the margin-less panel, and the New/Delete menu, a child of the tree, opens at a
// right-click; the panel, tree, layout, menu and both items are returned.
FolderPanel makeFolderPanel(QWidget *form, const char *panelName, const char *treeName,
                            const char *menuName)
{
    auto *panel = makeComponent<QWidget>(panelName, form);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tree = makeComponent<QTreeWidget>(treeName, panel);
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    auto *menu = makeComponent<QMenu>(menuName, tree);
    QAction *create = menuItem(menu, "CreateFolderItem", "&New", "Create new folder", 39);
    QAction *remove = menuItem(menu, "DeleteFolderItem", "&Delete", "Delete selected folder", 40);
    usePopupMenu(tree, menu);
    return {panel, tree, layout, menu, create, remove};
}

IndexPanel makeIndexPanel(QWidget *form, const char *panelName, const char *barName,
                          const QString &letters)
{
    auto *panel = makeComponent<QWidget>(panelName, form);
    panel->setFixedWidth(27);
    auto *bar = makeComponent<TVertIndexBar>(barName, panel);
    bar->setBevelOuter(platform::ui::Bevel::None);
    bar->SetIndexes(letters);
    bar->SetSelectColor(Qt::red);
    bar->SetVSize(45);
    return {panel, bar};
}

// Only the second pane takes spare space, and neither can be dragged shut.
QSplitter *makePaneSplitter(const char *name, Qt::Orientation orientation, QWidget *parent,
                            QWidget *first, QWidget *second)
{
    auto *splitter = makeComponent<QSplitter>(name, orientation, parent);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(first);
    splitter->addWidget(second);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

void addIndexedRow(QVBoxLayout *formLayout, QWidget *indexPanel, QSplitter *splitter)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(indexPanel);
    // The splitter takes the row's spare width and the row the form's spare height; the index
    // panel keeps its fixed width.
    row->addWidget(splitter, 1);
    formLayout->addLayout(row, 1);
}

QToolButton *toolBarButton(QToolBar *bar, const char *name, int glyph, const char *hint)
{
    auto *button = makeComponent<QToolButton>(name, bar);
    button->setIcon(MainForm->GlyphsImageList->icon(glyph));
    // The hint is both tooltip and status tip; the icon is taken by index from the main window's
    // glyph list.
    button->setToolTip(QLatin1String(hint));
    button->setStatusTip(QLatin1String(hint));
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QAction *menuItem(QMenu *menu, const char *name, const char *caption, const char *hint, int glyph)
{
    auto *item = makeComponent<QAction>(name, QLatin1String(caption), menu);
    item->setStatusTip(QLatin1String(hint));
    item->setToolTip(QLatin1String(hint));
    item->setIcon(MainForm->GlyphsImageList->icon(glyph));
    menu->addAction(item);
    return item;
}

namespace {

// Keeps the first pane at its size while the splitter is resized, as a panel aligned to the
// window's edge keeps its width; a drag of the splitter sets the size kept.
class FirstPaneKept : public QObject
{
public:
    // Applied once now; each drag stores the first pane's new size as the one kept.
    FirstPaneKept(QSplitter *splitter, int size)
        : QObject(splitter), m_splitter(splitter), m_size(size)
    {
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this,
                [this] { m_size = m_splitter->sizes().value(0); });
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the splitter has shared out the new size its own way.
        if (watched == m_splitter &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            QMetaObject::invokeMethod(this, &FirstPaneKept::apply, Qt::QueuedConnection);
        return false;
    }

private:
    void apply()
    {
        QList<int> sizes = m_splitter->sizes();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        // Nothing changes with fewer than two panes, when all panes together are no larger than
        // the kept size, or when the first already has it. For example, sizes 200 and 600 with 150
        // kept become 150 and 650.
        if (sizes.size() < 2 || total <= m_size || sizes[0] == m_size)
            return;
        sizes[1] += sizes[0] - m_size;
        sizes[0] = m_size;
        m_splitter->setSizes(sizes);
    }

    QSplitter *m_splitter;
    int m_size;
};

} // namespace

void keepFirstPane(QSplitter *splitter, int size)
{
    new FirstPaneKept(splitter, size);
}

namespace {

// Calls back through guard on every resize of the widget, height-only ones too, and lets the event
// reach the widget.
class ResizeWatch : public QObject
{
public:
    ResizeWatch(QWidget *widget, std::function<void()> resized)
        : QObject(widget), m_widget(widget), m_resized(std::move(resized))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Resize)
            platform::ui::guard(m_resized);
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_resized;
};

} // namespace

void onResize(QWidget *widget, std::function<void()> resized)
{
    new ResizeWatch(widget, std::move(resized));
}

void usePopupMenu(QWidget *widget, QMenu *menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens at the right-click point mapped to the screen; the menu, as context, ends the
    // connection when deleted.
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint &at) { menu->popup(widget->mapToGlobal(at)); });
}

} // namespace mirobel::records
