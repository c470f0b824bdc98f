#pragma once

// The rich-text pane of the Contacts, Notes, Calendar and Calls windows: a rich edit bound to the
// free-text field of a table, the indent ruler above it, a tool bar of file, clipboard, undo,
// font, alignment and bullet commands, and the editor's context menu. The four panes differ
// only by a row of names and settings (PaneRow); each window makes its pane from its row in its
// setupUi() and keeps the handlers under their documented names as thin members
// (MIROBEL_PANE_HANDLERS), which run the pane's commands and events here.
//
// The Paste button and item follow the clipboard through the window's updateCommandState(); Cut,
// Copy and Font follow the selection, Undo and Redo the editor's changes and the two commands,
// the alignment and bullet buttons the caret's paragraph.

#include "mirobel/commands.h"
#include "mirobel/records/richeditlink.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace platform::data {
class DataSource;
}
namespace platform::richtext {
class RichEdit;
class TanlRuler;
struct ParagraphIndents;
} // namespace platform::richtext

namespace mirobel::records {

// One row of the table of panes.
struct PaneRow
{
    const char *editor;    // "NotesNoteDBMemo"
    const char *ruler;     // "NotesRuler"
    const char *toolBar;   // "NotesMemoToolBar"
    const char *buttons;   // the buttons are named "<buttons>LoadButton", ...
    const char *popupMenu; // "NotesNotePopupMenu"
    const char *items;     // the items are named "<items>CutItem", ... "<items>Sep"
    const char *fontItem;  // "NotesFontPasteItem"
    const char *field;     // "NOTE"
    const char *copyHint;
    const char *leftAlignHint;
    const char *rightAlignHint;
    // Shown when Save as cannot make the file.
    const char *saveError;
    // The call note's editor hides its selection without the focus, and Tab moves the focus.
    bool callNote;
};

extern const PaneRow ContactsPaneRow, NotesPaneRow, CalendarPaneRow, CallsPaneRow;

class RichPane : public QObject
{
    Q_OBJECT

public:
    // The pane of the form, bound to the source, laid out in the panel (placeIn); without a
    // panel the window places the tool bar, ruler and editor itself.
    RichPane(const PaneRow &row, platform::data::DataSource *source, QWidget *form, QWidget *panel);
    ~RichPane() override;

    // --- Components, named after the row ---
    platform::richtext::RichEdit *editor;
    platform::richtext::TanlRuler *ruler;
    QToolBar *toolBar;
    QToolButton *loadButton, *saveButton, *printButton, *cutButton, *copyButton, *pasteButton,
        *undoButton, *redoButton, *fontButton, *leftAlign, *centerAlign, *rightAlign,
        *bulletsButton;
    QMenu *popupMenu;
    QAction *cutItem, *copyItem, *pasteItem, *fontItem;

    // The tool bar, the ruler and the editor one above the other, filling the panel.
    void placeIn(QWidget *panel);

    // The source the editor is bound to; a switch first writes what the editor holds.
    platform::data::DataSource *dataSource() const;
    void setDataSource(platform::data::DataSource *source);

    // --- Commands ---
    void open();
    void saveAs();
    void print();
    void cut();
    void copy();
    void paste();
    void undo();
    void redo();
    void chooseFont();
    void align(QToolButton *button);
    void bullets();

    // --- Events ---
    void textChange();
    void selectionChange();
    void urlClick(const QString &url, Qt::MouseButton button);
    void indentChange(int marker);
    void marginChange(int margin);
    void popupMenuPopup();

private:
    void makeToolBar();
    void makePopupMenu();
    bool editable() const;
    void setClipboardCommands();
    // Runs a command that changes formats only; the row goes into edit only when it changed
    // anything.
    void changeFormat(const std::function<void()> &change);
    // The paragraph indents after a release on the ruler.
    void setIndents(const platform::richtext::ParagraphIndents &next);
    // The ruler's markers from the caret's paragraph: on a move of the caret and when the
    // ruler's width changes.
    void placeMarkers();
    bool eventFilter(QObject *watched, QEvent *event) override;

    const PaneRow &m_row;
    QWidget *m_form;
    std::unique_ptr<RichEditLink> m_link;
};

// The window's handlers of the pane's events: the editor's changes, selection changes and
// address clicks, the ruler's releases and the context menu's opening.
struct PaneEvents
{
    std::function<void()> change, selectionChange;
    std::function<void(const QString &, Qt::MouseButton)> urlClick;
    std::function<void(int)> indentChange, marginChange;
    std::function<void()> popup;
};
void connectPaneEvents(RichPane *pane, QObject *form, PaneEvents events);

} // namespace mirobel::records

// clang-format off
// The pane's handlers of a window under their documented names: Buttons, Memo, Ruler and Popup
// are the row's names of the buttons, the editor, the ruler and the context menu
// (NotesNote, NotesNoteDBMemo, NotesRuler, NotesNotePopupMenu: NotesNoteLoadButtonClick,
// NotesNoteDBMemoChange, NotesRulerIndentChange, NotesNotePopupMenuPopup, ...).
#define MIROBEL_PANE_HANDLERS(Buttons, Memo, Ruler, Popup) \
    void Buttons##LoadButtonClick(); \
    void Buttons##SaveButtonClick(); \
    void Buttons##PrintButtonClick(); \
    void Buttons##CutButtonClick(); \
    void Buttons##CopyButtonClick(); \
    void Buttons##PasteButtonClick(); \
    void Buttons##UndoButtonClick(); \
    void Buttons##RedoButtonClick(); \
    void Buttons##FontButtonClick(); \
    void Buttons##LeftAlignClick(); \
    void Buttons##CenterAlignClick(); \
    void Buttons##RightAlignClick(); \
    void Buttons##BulletsButtonClick(); \
    void Memo##Change(); \
    void Memo##SelectionChange(); \
    void Memo##URLClick(const QString &url, Qt::MouseButton button); \
    void Ruler##IndentChange(int marker); \
    void Ruler##MarginChange(int margin); \
    void Popup##Popup(); \
    void connectPaneEvents()

// Their definitions, each running the pane `pane` (a member of Form).
#define MIROBEL_PANE_HANDLER_DEFINITIONS(Form, pane, Buttons, Memo, Ruler, Popup) \
    void Form::Buttons##LoadButtonClick() { (pane)->open(); } \
    void Form::Buttons##SaveButtonClick() { (pane)->saveAs(); } \
    void Form::Buttons##PrintButtonClick() { (pane)->print(); } \
    void Form::Buttons##CutButtonClick() { (pane)->cut(); } \
    void Form::Buttons##CopyButtonClick() { (pane)->copy(); } \
    void Form::Buttons##PasteButtonClick() { (pane)->paste(); } \
    void Form::Buttons##UndoButtonClick() { (pane)->undo(); } \
    void Form::Buttons##RedoButtonClick() { (pane)->redo(); } \
    void Form::Buttons##FontButtonClick() { (pane)->chooseFont(); } \
    void Form::Buttons##LeftAlignClick() { (pane)->align((pane)->leftAlign); } \
    void Form::Buttons##CenterAlignClick() { (pane)->align((pane)->centerAlign); } \
    void Form::Buttons##RightAlignClick() { (pane)->align((pane)->rightAlign); } \
    void Form::Buttons##BulletsButtonClick() { (pane)->bullets(); } \
    void Form::Memo##Change() { (pane)->textChange(); } \
    void Form::Memo##SelectionChange() { (pane)->selectionChange(); } \
    void Form::Memo##URLClick(const QString &url, Qt::MouseButton button) { (pane)->urlClick(url, button); } \
    void Form::Ruler##IndentChange(int marker) { (pane)->indentChange(marker); } \
    void Form::Ruler##MarginChange(int margin) { (pane)->marginChange(margin); } \
    void Form::Popup##Popup() { (pane)->popupMenuPopup(); } \
    void Form::connectPaneEvents() \
    { \
        ::mirobel::records::connectPaneEvents(pane, this, { \
            [this] { Memo##Change(); }, [this] { Memo##SelectionChange(); }, \
            [this](const QString &url, Qt::MouseButton button) { Memo##URLClick(url, button); }, \
            [this](int marker) { Ruler##IndentChange(marker); }, \
            [this](int margin) { Ruler##MarginChange(margin); }, [this] { Popup##Popup(); }}); \
    }

// The rows of the pane's buttons and items in the window's command table. The menu items run
// the buttons' handlers.
#define MIROBEL_PANE_COMMANDS(Form, Buttons, Items, FontItem) \
    MIROBEL_COMMAND(Form, #Buttons "LoadButton", Buttons##LoadButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "SaveButton", Buttons##SaveButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "PrintButton", Buttons##PrintButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "CutButton", Buttons##CutButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "CopyButton", Buttons##CopyButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "PasteButton", Buttons##PasteButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "UndoButton", Buttons##UndoButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "RedoButton", Buttons##RedoButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "FontButton", Buttons##FontButtonClick), \
    MIROBEL_COMMAND(Form, #Buttons "LeftAlign", Buttons##LeftAlignClick), \
    MIROBEL_COMMAND(Form, #Buttons "CenterAlign", Buttons##CenterAlignClick), \
    MIROBEL_COMMAND(Form, #Buttons "RightAlign", Buttons##RightAlignClick), \
    MIROBEL_COMMAND(Form, #Buttons "BulletsButton", Buttons##BulletsButtonClick), \
    MIROBEL_COMMAND(Form, #Items "CutItem", Buttons##CutButtonClick), \
    MIROBEL_COMMAND(Form, #Items "CopyItem", Buttons##CopyButtonClick), \
    MIROBEL_COMMAND(Form, #Items "PasteItem", Buttons##PasteButtonClick), \
    MIROBEL_COMMAND(Form, #FontItem, Buttons##FontButtonClick)
// clang-format on
