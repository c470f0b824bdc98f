// The menus and the main tool bar, bound from one table of commands; the one function that
// decides which of them are enabled; the dialogs the commands show; and the commands that act
// on the document in front through its rich edit.
#include "editor/childwin.h"
#include "editor/main.h"
#include "platform/os/help.h"
#include "platform/richtext/objectdialogs.h"
#include "platform/ui/aboutform.h"
#include "platform/ui/beep.h"
#include "platform/ui/fontcombobox.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/mdiarrange.h"
#include "platform/ui/menushortcuts.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/mrumanager.h"
#include "platform/ui/printer.h"
#include "platform/ui/spinedit.h"
#include "platform/ui/themeicon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace editor {

using namespace platform::ui;
using platform::richtext::RichEdit;

namespace {

// When a command may run.
enum class Rule
{
    Always,
    Document,  // a document window made by New or Open is open
    Undo,      // the document in front can undo
    Redo,      // ... redo
    Selection, // ... has text selected
    Object,    // ... has an embedded object selected
    Paste,     // ... can paste what the clipboard holds
};

// The first five values are used as indexes into the menus array in setupCommands, so their order
// must match File1, Edit1, Insert1, Format1, Help1 there. For example, EditMenu is 1 and picks
// Edit1. The Window menu has no value because its items are built separately.
enum class Place
{
    FileMenu,
    EditMenu,
    InsertMenu,
    FormatMenu,
    HelpMenu,
    // MainBar must stay after the menu values: as 5 it would index past the five-entry menus
    // array, and setupCommands only avoids that by testing for MainBar first.
    MainBar,
};

using F = TMainForm;

// One row a menu item or tool button; a row without a name is a separator. For a tool button
// the caption is its hint.
struct Command
{
    Place place;
    const char *name;
    // The first letter, after one leading '&' is dropped, becomes the fallback glyph. "&Undo"
    // gives 'U', and "Save &as..." gives 'S'.
    const char *caption;
    // An empty string means no shortcut. setupCommands reads the first character of this field for
    // every named menu row, so it must not be null there.
    const char *shortcut;
    const char *hint;
    const char *icon; // the desktop theme's name
    // Called on the form whenever the item is triggered or the button is clicked. Several rows
    // share one handler, so a menu item and its tool button run the same code.
    void (TMainForm::*handler)();
    Rule rule;
    // For a named row exactly one of these two is set: the item for a menu entry, the button for a
    // tool button. The table fills the form's member through it, and later code reaches the widget
    // through the same pointer-to-member. A separator has neither.
    QAction *TMainForm::*item;
    QToolButton *TMainForm::*button;
};

// A separator row. A null name is what marks it, and setupCommands skips to the next row before it
// reads any other field.
constexpr Command sep(Place place)
{
    return {place,   nullptr, nullptr,      nullptr, nullptr,
            nullptr, nullptr, Rule::Always, nullptr, nullptr};
}

constexpr Command item(Place place, QAction *TMainForm::*member, const char *name,
                       const char *caption, const char *shortcut, const char *hint,
                       const char *icon, void (TMainForm::*handler)(), Rule rule)
{
    return {place, name, caption, shortcut, hint, icon, handler, rule, member, nullptr};
}

// Tool button rows take the hint as their caption, so the fallback glyph letter comes from the
// hint, such as 'O' from "Open...". The shortcut is given as an empty string rather than null.
constexpr Command button(QToolButton *TMainForm::*member, const char *name, const char *hint,
                         const char *icon, void (TMainForm::*handler)(), Rule rule)
{
    return {Place::MainBar, name, hint, "", hint, icon, handler, rule, nullptr, member};
}

// Short names that keep the table rows readable.
constexpr Place FileM = Place::FileMenu, EditM = Place::EditMenu, InsM = Place::InsertMenu,
                FmtM = Place::FormatMenu, HelpM = Place::HelpMenu;
constexpr Rule Always = Rule::Always, Doc = Rule::Document;

// The order of the rows is the order of the items in each menu and of the buttons on the main bar.
// The window buttons added in setupCommands come after all of these.
const Command Commands[] = {
    item(FileM, &F::NewItem, "NewItem", "&New", "Ctrl+N", "Create a new document", "document-new",
         &F::NewToolButtonClick, Always),
    item(FileM, &F::OpenItem, "OpenItem", "&Open...", "Ctrl+O", "Open an existing document",
         "document-open", &F::OpenToolButtonClick, Always),
    item(FileM, &F::FileCloseItem, "FileCloseItem", "&Close", "", "Close current window",
         "window-close", &F::FileCloseItemClick, Doc),
    item(FileM, &F::SaveItem, "SaveItem", "&Save", "Ctrl+S", "Save current document",
         "document-save", &F::SaveToolButtonClick, Doc),
    item(FileM, &F::FileSaveAsItem, "FileSaveAsItem", "Save &as...", "",
         "Save current document under a new name", "document-save-as", &F::FileSaveAsItemClick,
         Doc),
    sep(FileM),
    item(FileM, &F::PrintItem, "PrintItem", "&Print...", "Ctrl+P", "Print current document",
         "document-print", &F::PrintToolButtonClick, Doc),
    item(FileM, &F::PSItem, "PSItem", "P&rinter setup...", "", "Adjust printer settings",
         "document-print-preview", &F::PSItemClick, Doc),
    sep(FileM),
    item(FileM, &F::SendItem, "SendItem", "S&end...", "", "Send current document via E-mail",
         "mail-send", &F::SendItemClick, Doc),
    sep(FileM),
    item(FileM, &F::ExitItem, "ExitItem", "E&xit", "", "Close Penvora", "application-exit",
         &F::ExitItemClick, Always),

    item(EditM, &F::UndoItem, "UndoItem", "&Undo", "Ctrl+Z", "Undo the last action", "edit-undo",
         &F::UndoToolButtonClick, Rule::Undo),
    item(EditM, &F::RedoItem, "RedoItem", "&Redo", "Ctrl+Y", "Redo the last action", "edit-redo",
         &F::RedoToolButtonClick, Rule::Redo),
    sep(EditM),
    item(EditM, &F::CutItem, "CutItem", "Cu&t", "Ctrl+X", "Delete selected item to clipboard",
         "edit-cut", &F::CutToolButtonClick, Rule::Selection),
    item(EditM, &F::CopyItem, "CopyItem", "&Copy", "Ctrl+C", "Copy selected item to clipboard",
         "edit-copy", &F::CopyToolButtonClick, Rule::Selection),
    item(EditM, &F::PasteItem, "PasteItem", "&Paste", "Ctrl+V", "Paste contents of clipboard",
         "edit-paste", &F::PasteToolButtonClick, Rule::Paste),
    item(EditM, &F::PastespecialItem, "PastespecialItem", "Paste &special...", "",
         "Insert clipboard contents with options", "", &F::PastespecialItemClick, Doc),
    sep(EditM),
    item(EditM, &F::ClearItem, "ClearItem", "C&lear", "Del", "Delete selected item", "edit-delete",
         &F::ClearItemClick, Rule::Selection),
    item(EditM, &F::SelectAllItem, "SelectAllItem", "Select &all", "Ctrl+A",
         "Select the entire document", "edit-select-all", &F::SelectAllItemClick, Doc),
    sep(EditM),
    item(EditM, &F::FindItem, "FindItem", "&Find...", "Ctrl+F", "Find the specified text",
         "edit-find", &F::FindToolButtonClick, Doc),
    item(EditM, &F::FindNextItem, "FindNextItem", "Find &next", "F3", "Repeat search", "",
         &F::FindNextItemClick, Doc),
    item(EditM, &F::ReplaceItem, "ReplaceItem", "R&eplace", "Ctrl+H",
         "Replace specific text with different text", "edit-find-replace", &F::ReplaceItemClick,
         Doc),
    sep(EditM),
    item(EditM, &F::ObjectPropertiesItem, "ObjectPropertiesItem", "O&bject properties...",
         "Alt+Return", "Change selected object's properties", "document-properties",
         &F::ObjectPropertiesItemClick, Rule::Object),

    item(InsM, &F::InsObjItem, "InsObjItem", "&Object...", "", "Insert new embedded object", "",
         &F::InsObjItemClick, Doc),
    item(InsM, &F::InsPicItem, "InsPicItem", "&Picture...", "", "Insert picture", "insert-image",
         &F::InsPicItemClick, Doc),

    item(FmtM, &F::ForFontItem, "ForFontItem", "&Font...", "", "Select font for selected item",
         "preferences-desktop-font", &F::ForFontItemClick, Doc),
    item(FmtM, &F::ForParItem, "ForParItem", "&Paragraph...", "", "Paragraph formatting",
         "format-indent-more", &F::ForParItemClick, Doc),

    item(HelpM, &F::HelpItem, "HelpItem", "&Contents", "", "Display the help contents for Penvora",
         "help-contents", &F::HelpItemClick, Always),
    item(HelpM, &F::AboutItem, "AboutItem", "&About...", "",
         "Display general information about Penvora", "help-about", &F::AboutItemClick, Always),

    button(&F::NewToolButton, "NewToolButton", "New", "document-new", &F::NewToolButtonClick,
           Always),
    button(&F::OpenToolButton, "OpenToolButton", "Open...", "document-open",
           &F::OpenToolButtonClick, Always),
    button(&F::SaveToolButton, "SaveToolButton", "Save", "document-save", &F::SaveToolButtonClick,
           Doc),
    button(&F::PrintToolButton, "PrintToolButton", "Print...", "document-print",
           &F::PrintToolButtonClick, Doc),
    sep(Place::MainBar),
    button(&F::FindToolButton, "FindToolButton", "Find...", "edit-find", &F::FindToolButtonClick,
           Doc),
    button(&F::ReplaceToolButton, "ReplaceToolButton", "Replace...", "edit-find-replace",
           &F::ReplaceToolButtonClick, Doc),
    sep(Place::MainBar),
    button(&F::CutToolButton, "CutToolButton", "Cut", "edit-cut", &F::CutToolButtonClick,
           Rule::Selection),
    button(&F::CopyToolButton, "CopyToolButton", "Copy", "edit-copy", &F::CopyToolButtonClick,
           Rule::Selection),
    button(&F::PasteToolButton, "PasteToolButton", "Paste", "edit-paste", &F::PasteToolButtonClick,
           Rule::Paste),
    sep(Place::MainBar),
    button(&F::UndoToolButton, "UndoToolButton", "Undo", "edit-undo", &F::UndoToolButtonClick,
           Rule::Undo),
    button(&F::RedoToolButton, "RedoToolButton", "Redo", "edit-redo", &F::RedoToolButtonClick,
           Rule::Redo),
    sep(Place::MainBar),
};

// A glyph of our own where the desktop theme has none: a symbol on a small tile.
QPixmap drawCommandGlyph(char letter)
{
    // The size matches the 16 by 16 icon size that setupCommands gives the main tool bar.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.setBrush(QColor(0xf4, 0xf4, 0xf4));
    // Offsetting by half a pixel puts the one-pixel pen on pixel centres, so the 15-wide frame
    // spans 0.5 to 15.5 and stays sharp inside the 16-pixel tile.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x1f, 0x3f, 0x8c));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QLatin1Char(letter)));
    return pixmap;
}

QIcon commandIcon(const char *themeName, const char *name)
{
    // The caller must pass a non-null, non-empty name; only its first byte is used.
    const char letter = name[0];
    // The fallback is passed as a callable that captures the letter by value, so the glyph can be
    // drawn whenever themeIcon calls it.
    return platform::ui::themeIcon(QLatin1String(themeName),
                                   [letter] { return QIcon(drawCommandGlyph(letter)); });
}

} // namespace

void TMainForm::setupCommands()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu");
    // The object name goes on both the menu and its menu bar action, so either one can be found by
    // that name.
    auto menu = [bar](const char *name, const char *caption) {
        QMenu *m = bar->addMenu(QLatin1String(caption));
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // The order of these calls fixes the menu bar order. Window1 sits between Format and Help and
    // is filled separately below.
    File1 = menu("File1", "&File");
    Edit1 = menu("Edit1", "&Edit");
    Insert1 = menu("Insert1", "&Insert");
    Format1 = menu("Format1", "For&mat");
    Window1 = menu("Window1", "&Window");
    Help1 = menu("Help1", "&?");

    MainToolBar = new QToolBar(this);
    MainToolBar->setObjectName("MainToolBar");
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    MainToolBar->setIconSize(QSize(16, 16));
    MainToolBar->setMinimumHeight(26);
    MainToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, MainToolBar);

    // The order must follow the Place enum; c.place is cast to an index into this array.
    QMenu *menus[] = {File1, Edit1, Insert1, Format1, Help1};
    for (const Command &c : Commands) {
        const auto placeIndex = static_cast<int>(c.place);
        // A separator row goes to the bar or to its menu and carries nothing else.
        if (!c.name) {
            if (c.place == Place::MainBar)
                MainToolBar->addSeparator();
            else
                menus[placeIndex]->addSeparator();
            continue;
        }
        // Only a leading '&' is skipped; an '&' later in the caption does not change the glyph's
        // first letter.
        const QIcon icon = commandIcon(c.icon, c.caption[0] == '&' ? c.caption + 1 : c.caption);
        if (c.item) {
            // The caption keeps its '&', so Qt shows the next letter as the item's mnemonic.
            auto *action = new QAction(icon, QString::fromUtf8(c.caption), this);
            action->setObjectName(QLatin1String(c.name));
            // Rows with an empty shortcut get none. Clear is bound to Del here, which is why
            // MenuShortcuts below matters.
            if (*c.shortcut)
                action->setShortcut(QKeySequence(QLatin1String(c.shortcut)));
            action->setStatusTip(QString::fromUtf8(c.hint));
            menus[placeIndex]->addAction(action);
            connectGuarded(action, &QAction::triggered, this, c.handler);
            // Stores the new action into the form member named by the row, such as NewItem, before
            // any command-state update reads it.
            this->*c.item = action;
        } else {
            auto *b = new QToolButton(MainToolBar);
            b->setObjectName(QLatin1String(c.name));
            b->setIcon(icon);
            b->setToolTip(QString::fromUtf8(c.hint));
            b->setStatusTip(QString::fromUtf8(c.hint));
            b->setAutoRaise(true);
            MainToolBar->addWidget(b);
            connectGuarded(b, &QToolButton::clicked, this, c.handler);
            this->*c.button = b;
        }
    }

    // The window commands, which the frame enables while document windows exist.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName("ActionList1");
    auto windowAction = [this](const char *name, const char *caption, const char *hint,
                               const char *icon, std::function<void()> run) {
        auto *action = new QAction(commandIcon(icon, caption[0] == '&' ? caption + 1 : caption),
                                   QLatin1String(caption), ActionList1);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(QLatin1String(hint));
        action->setToolTip(QLatin1String(hint));
        // Every window action is tagged with the category "Window" as a dynamic property.
        action->setProperty("Category", QStringLiteral("Window"));
        connectGuarded(action, &QAction::triggered, this, std::move(run));
        Window1->addAction(action);
        return action;
    };
    WindowCascade1 = windowAction("WindowCascade1", "&Cascade", "Cascade all windows",
                                  "window-cascade", [this] { cascadeSubWindows(MainMdiArea); });
    WindowTileHorizontal1 = windowAction(
        "WindowTileHorizontal1", "Tile &horizontally", "Arrange all windows horizontally",
        "window-tile-horizontal", [this] { tileSubWindows(MainMdiArea, TileMode::Horizontal); });
    WindowTileVertical1 = windowAction("WindowTileVertical1", "Tile &vertically",
                                       "Arrange all windows vertically", "window-tile-vertical",
                                       [this] { tileSubWindows(MainMdiArea, TileMode::Vertical); });
    WindowMinimizeAll1 =
        windowAction("WindowMinimizeAll1", "Minimize &all", "Minimize all windows", "",
                     [this] { minimizeSubWindows(MainMdiArea, MainMdiArea->subWindowList()); });
    WindowArrangeAll1 =
        windowAction("WindowArrangeAll1", "Arrange &icons", "Arrange minimized windows", "",
                     [this] { arrangeIcons(MainMdiArea); });
    // The list of open windows is rebuilt each time the menu is about to open, so captions and the
    // check mark on the front window are current without tracking every title change.
    connectGuarded(Window1, &QMenu::aboutToShow, this, [this] { updateWindowList(); });

    auto windowButton = [this](const char *name, const char *hint, QAction *action) {
        auto *b = new QToolButton(MainToolBar);
        b->setObjectName(QLatin1String(name));
        // The button takes the action as its default action, so it shares the action's icon,
        // trigger and enabled state. updateMenuActionState enables these buttons only through
        // WindowCascade1 and the two tile actions, since they are not in the command table.
        b->setDefaultAction(action);
        b->setToolTip(QLatin1String(hint));
        b->setAutoRaise(true);
        MainToolBar->addWidget(b);
        return b;
    };
    CascadeWToolButton = windowButton("CascadeWToolButton", "Cascade", WindowCascade1);
    TileHWToolButton = windowButton("TileHWToolButton", "Tile horizontally", WindowTileHorizontal1);
    TileVWToolButton = windowButton("TileVWToolButton", "Tile vertically", WindowTileVertical1);

    MRU = new MRUManager(this);
    MRU->setObjectName("MRU");
    // The recent-files list is capped at four entries and appears in the File menu. A chosen entry
    // goes to MRUClick.
    MRU->setCapacity(4);
    MRU->setRecentMenu(File1);
    connectGuarded(MRU, &MRUManager::OnClick, this, &TMainForm::MRUClick);

    // The menu has the keys first, also inside the rich edit, and only while an item is
    // enabled: Del deletes a character when Clear is off.
    m_menuShortcuts = new MenuShortcuts(bar, this);
    m_menuShortcuts->setObjectName("MainMenuShortcuts");
    m_menuShortcuts->claimShortcuts();
}

void TMainForm::setupDialogs()
{
    // Rich text is listed first, so it is the filter the Open and Save dialogs start with.
    const QStringList documents = {QStringLiteral("Rich Text documents (*.rtf)"),
                                   QStringLiteral("Text documents (*.txt)")};
    auto fileDialog = [this](const char *name, const QStringList &filters) {
        auto *dialog = new QFileDialog(this);
        dialog->setObjectName(QLatin1String(name));
        // Qt's own dialog is used instead of the desktop's native one, so every platform gets the
        // same dialog.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setNameFilters(filters);
        return dialog;
    };
    // Open takes names that do not exist; opening them reports the failure.
    OpenDialog = fileDialog("OpenDialog", documents);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog = fileDialog("SaveDialog", documents);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog itself never asks before overwriting an existing file.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without an extension gets this suffix, so "notes" becomes "notes.rtf".
    SaveDialog->setDefaultSuffix(QStringLiteral("rtf"));
    connectGuarded(SaveDialog, &QFileDialog::filterSelected, this,
                   &TMainForm::SaveDialogTypeChange);
    OpenPictureDialog = fileDialog(
        "OpenPictureDialog",
        {QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
         QStringLiteral("CompuServe GIF Image (*.gif)"), QStringLiteral("JPEG Image File (*.jpg)"),
         QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)"),
         QStringLiteral("Icons (*.ico)"), QStringLiteral("Enhanced Metafiles (*.emf)"),
         QStringLiteral("Metafiles (*.wmf)")});
    OpenPictureDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike Open, this dialog accepts only files that exist.
    OpenPictureDialog->setFileMode(QFileDialog::ExistingFile);

    FontDialog = new platform::ui::FontDialog(this);
    PSDialog = new PrinterSetupDialog(this);
    PSDialog->setObjectName("PSDialog");
}

// --- Command state ---

void TMainForm::updateMenuActionState()
{
    // With no document window, edit is null and every rule that needs the editor reports false.
    TMDIChild *child = activeChild();
    RichEdit *edit = child ? child->ChildEdit : nullptr;
    // Whether text is selected is worked out once and shared by Cut, Copy, Clear and their
    // buttons.
    const bool selected = edit && edit->textCursor().hasSelection();
    auto allowed = [&](Rule rule) {
        switch (rule) {
        case Rule::Always:
            return true;
        case Rule::Document:
            // Document rows follow the form's m_documentCommands flag rather than whether some
            // window is in front.
            return m_documentCommands;
        case Rule::Undo:
            return edit && edit->canUndo();
        case Rule::Redo:
            return edit && edit->canRedo();
        case Rule::Selection:
            return selected;
        case Rule::Object:
            return edit && edit->selectionHasObject();
        case Rule::Paste:
            // Paste relies on m_canPaste, which UpdatePasteItems refreshes. An editor must also be
            // present, so a stale true value cannot enable Paste when no window is open.
            return edit && m_canPaste;
        }
        // Reached only for a value outside the enum; it disables the command.
        return false;
    };
    // Separator rows have neither an item nor a button, so the two tests skip them.
    for (const Command &c : Commands) {
        if (c.item)
            (this->*c.item)->setEnabled(allowed(c.rule));
        else if (c.button)
            (this->*c.button)->setEnabled(allowed(c.rule));
    }
    // The formatting controls depend only on the document rule, not on a selection, so they stay
    // enabled on an empty caret.
    QWidget *const formatting[] = {FontComboBox,      FontSizeEdit,     BoldToolButton,
                                   ItaToolButton,     UnderToolButton,  ForeColorToolButton,
                                   BkColorToolButton, AlLeftToolButton, AlCenterToolButton,
                                   AlRightToolButton, MarkerToolButton, SuperSToolButton,
                                   SubSToolButton};
    for (QWidget *control : formatting)
        control->setEnabled(m_documentCommands);
    // The window commands follow whether any subwindow exists at all, not the document flag.
    const bool windows = !MainMdiArea->subWindowList().isEmpty();
    for (QAction *action : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1,
                            WindowMinimizeAll1, WindowArrangeAll1})
        action->setEnabled(windows);
}

void TMainForm::updateWindowList()
{
    // std::as_const iterates without making the shared list detach into a copy.
    for (QAction *old : std::as_const(m_windowItems)) {
        Window1->removeAction(old);
        // Deletion is put off to the event loop, so an entry still involved in the event being
        // handled is not freed under it.
        old->deleteLater();
    }
    m_windowItems.clear();
    const QList<TMDIChild *> children = documentWindows();
    if (children.isEmpty())
        return;
    // The separator is stored with the entries so that the next rebuild removes it too.
    m_windowItems.append(Window1->addSeparator());
    TMDIChild *front = activeChild();
    for (int i = 0; i < children.size(); ++i) {
        TMDIChild *child = children[i];
        QString caption = child->caption();
        // Doubling '&' makes a caption such as "A&B.rtf" show its ampersand literally instead of
        // turning it into a mnemonic.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Entries are numbered from 1 and the number is the mnemonic, so the third window reads
        // "&3 Letter.rtf" and opens with the 3 key.
        QAction *entry = Window1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        entry->setObjectName(QStringLiteral("WindowItem%1").arg(i));
        entry->setCheckable(true);
        entry->setChecked(child == front);
        // A guarded pointer is used: if the subwindow is destroyed before the entry is chosen, the
        // pointer becomes null and choosing the entry does nothing.
        QPointer<QMdiSubWindow> window = child->frame();
        connect(entry, &QAction::triggered, this, [this, window] {
            if (window)
                MainMdiArea->setActiveSubWindow(window);
        });
        m_windowItems.append(entry);
    }
}

void TMainForm::UpdatePasteItems()
{
    // With no window in front, m_canPaste keeps its old value; Paste stays disabled anyway because
    // the Paste rule also needs an editor.
    if (TMDIChild *child = activeChild())
        m_canPaste = child->ChildEdit->canPaste();
    updateMenuActionState();
}

// --- Commands on the document in front ---

void TMainForm::FileCloseItemClick()
{
    // The frame is closed rather than the child, so the whole subwindow leaves the area. The
    // child's closeEvent still runs and can keep it open.
    if (TMDIChild *child = activeChild())
        child->frame()->close();
}

void TMainForm::PrintToolButtonClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    // One printer object is shared across calls, so choices made in an earlier print dialog carry
    // over.
    QPrinter &printer = Printer();
    // Made for each use: the dialog takes the printer's settings when it is made.
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("PrintDialog");
    // Cancelling the dialog prints nothing.
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    checkPrinter(printer);
    child->ChildEdit->printContent(&printer);
}

void TMainForm::PSItemClick()
{
    PSDialog->Execute();
}

void TMainForm::FindToolButtonClick()
{
    if (TMDIChild *child = activeChild())
        child->ChildEdit->showFindDialog();
}

void TMainForm::FindNextItemClick()
{
    TMDIChild *child = activeChild();
    // Beeps when there is no document or when findNext reports false.
    if (!child || !child->ChildEdit->findNext())
        beep();
}

void TMainForm::ReplaceToolButtonClick()
{
    if (TMDIChild *child = activeChild())
        child->ChildEdit->showReplaceDialog();
}

void TMainForm::ReplaceItemClick()
{
    // The menu item and the tool button share one path to the replace dialog.
    ReplaceToolButtonClick();
}

void TMainForm::CutToolButtonClick()
{
    if (TMDIChild *child = activeChild())
        child->ChildEdit->cut();
}

void TMainForm::CopyToolButtonClick()
{
    if (TMDIChild *child = activeChild())
        child->ChildEdit->copy();
}

void TMainForm::PasteToolButtonClick()
{
    if (TMDIChild *child = activeChild())
        child->ChildEdit->paste();
}

void TMainForm::UndoToolButtonClick()
{
    if (TMDIChild *child = activeChild()) {
        child->ChildEdit->undo();
        // The child's change and selection handlers are called directly, so whatever they update
        // follows the text that undo restored. The same pair runs after redo.
        child->ChildEditChange();
        child->ChildEditSelectionChange();
    }
}

void TMainForm::RedoToolButtonClick()
{
    if (TMDIChild *child = activeChild()) {
        child->ChildEdit->redo();
        child->ChildEditChange();
        child->ChildEditSelectionChange();
    }
}

void TMainForm::ObjectPropertiesItemClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    // When no embedded object is selected, no dialog is shown.
    if (const auto object = platform::richtext::selectedObject(child->ChildEdit)) {
        platform::richtext::ObjectPropertiesDialog dialog(*object, this);
        runModal(&dialog);
    }
}

void TMainForm::InsObjItemClick()
{
    if (!activeChild())
        return;
    // The dialog is only shown; its result is not used here.
    platform::richtext::InsertObjectDialog dialog(this);
    runModal(&dialog);
}

namespace {

// A picture file by its extension: GIF, JPEG, bitmap and icon; others (metafiles), damaged
// files and pictures too large to hold give a null image.
QImage loadPicture(const QString &path)
{
    // The suffix is taken after the last dot and lowercased, so "Photo.JPG" matches "jpg" and
    // "a.tar.gif" matches "gif".
    const QString extension = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (extension == QLatin1String("gif"))
        format = "gif";
    else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        format = "jpeg";
    else if (extension == QLatin1String("bmp"))
        format = "bmp";
    else if (extension == QLatin1String("ico"))
        format = "ico";
    else
        return {};
    QImageReader reader(path, format);
    // The format comes only from the extension. With detection off, a file whose content does not
    // match its extension fails to read instead of loading as another format.
    reader.setAutoDetectImageFormat(false);
    constexpr int MaxSide = 16384;
    const QSize size = reader.size();
    // Only the header is needed for the size, so a picture such as 20000 by 100 is refused before
    // it is decoded. When the size is unknown the check is skipped and read decides.
    if (size.isValid() && (size.width() > MaxSide || size.height() > MaxSide))
        return {};
    return reader.read();
}

} // namespace

void TMainForm::InsPicItemClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    // Clears the previous choice so the dialog does not preselect the last picture.
    OpenPictureDialog->selectFile(QString());
    if (runModal(OpenPictureDialog) != QDialog::Accepted)
        return;
    // value(0) yields an empty path when nothing was returned; its empty suffix makes loadPicture
    // return a null image, so nothing is inserted.
    const QString path = OpenPictureDialog->selectedFiles().value(0);
    // A picture that cannot be loaded inserts nothing and says nothing.
    try {
        // Any std::exception thrown while loading or pasting is caught below and dropped, keeping
        // the silent outcome of a failed load.
        const QImage picture = loadPicture(path);
        if (picture.isNull())
            return;
        // The picture goes through the clipboard, which keeps it afterwards.
        QApplication::clipboard()->setImage(picture);
        child->ChildEdit->paste();
    } catch (const std::exception &) {
    }
}

void TMainForm::HelpItemClick()
{
    platform::os::help::showContents();
}

void TMainForm::AboutItemClick()
{
    // The about box gets the product name and version as one string.
    TAboutForm about(QStringLiteral("Penvora 1.15"), this);
    runModal(&about);
}

} // namespace editor
