#pragma once

// The Notes window: rich-text notes with a subject, sorted into the folders of "notes.fld". The
// folder tree over the grid of the selected folder's subjects on the left, the current note's
// subject and text in the rich-text pane on the right; a search by subject, a jump by first
// letter, one bookmark, and the folder commands of the folder tree unit.

#include "mirobel/commands.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"
#include "platform/data/clientdataset.h"

#include <QWidget>

#include <span>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace mirobel {

class TVertIndexBar;

class TNotesForm : public QWidget
{
    Q_OBJECT
public:
    explicit TNotesForm(QWidget *parent = nullptr);

    // --- Components ---
    // The cool bar's two bands: the tool bar and the search panel.
    QWidget *NotesCoolBar;
    QToolBar *NotesButtonsToolBar;
    QToolButton *NoteNewFolderButton, *NoteDeleteFolderButton, *NotesNewNoteButton,
        *NotesDeleteNoteButton, *NotesMoveNoteButton, *NotesCreateBookmarkButton,
        *NotesGotoBookmarkButton;
    QWidget *NotesNavPanel;
    QLabel *NotesFindLabel;
    QLineEdit *NotesFindEdit;
    // The letter bar along the left edge.
    QWidget *NotesIndexPanel;
    TVertIndexBar *NotesIndexBar;
    // The folders over the grid, beside the note.
    QSplitter *NotesSplitter;
    QWidget *NotesLeftPanel;
    QSplitter *TreeSplitter;
    QTreeWidget *NotesTree;
    QMenu *NotesTreePopupMenu;
    QAction *CreateFolderItem, *DeleteFolderItem;
    platform::ui::DBGrid *NotesDBGrid;
    QMenu *NotesGridPopupMenu;
    QAction *NotesGridAddItem, *NotesGridDeleteItem;
    // The note: its subject above the pane's tool bar, then the ruler and the text on NOTE. The
    // pane's Paste button and item follow the clipboard in the command state.
    QWidget *NotesNotePanel;
    QWidget *NotesNoteCoolBar;
    QWidget *NotesSubjectToolBar;
    QLabel *NotesSubjectLabel;
    QLineEdit *NotesSubjectDBEdit;
    records::RichPane *NotesPane;
    QToolButton *NotesNotePasteButton;
    QAction *NotesNotePasteItem;

    // The folder tree's steps and commands.
    records::FolderTree *Folders;

    // --- Fields ---
    // The note remembered by "New bookmark"; none until the first one.
    platform::data::Bookmark Bookmark;
    // The folder selected when the bookmark was made; it notices the folder's deletion.
    records::FolderTree::NodeRef BookmarkNode;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark NotesDBGridGetBtnParams(platform::data::Field *field);
    void NotesDBGridTitleBtnClick(int column, platform::data::Field *field);
    void NotesDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Every command's enabled state: the note commands need a note in the view (move and go
    // to a stored one, go to also a bookmark that has not failed), the folder's Delete and the
    // grid's New need a folder other than "All", paste follows the clipboard.
    void updateCommandState();

    // --- Handlers ---
    void NotesFindEditChange();
    void NotesIndexBarIndexChange();
    void NotesIndexPanelResize();
    void NotesSubjectToolBarResize();
    void NotesTreePopupMenuPopup();
    // After the view followed another folder: the commands and the status line.
    void NotesTreeChange();

    // --- Commands ---
    void NoteNewFolderButtonClick();
    void NoteDeleteFolderButtonClick();
    void NotesNewNoteButtonClick();
    void NotesDeleteNoteButtonClick();
    void NotesMoveNoteButtonClick();
    void NotesCreateBookmarkButtonClick();
    void NotesGotoBookmarkButtonClick();
    MIROBEL_PANE_HANDLERS(NotesNote, NotesNoteDBMemo, NotesRuler, NotesNotePopupMenu);

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TNotesForm>> commands();

private:
    void setupUi();
    void setupToolBar();
    QWidget *setupLeftPanel();
    QWidget *setupNotePanel();
    void connectHandlers();
    // "Notes: <count> rec." in panel 0 of the status line.
    void writeStatus();
    // Moves to the nearest note of the view for the text on the index in force, after posting
    // a pending edit; a text no key can hold leaves the row.
    void findNearest(const QString &text);

    // Go to bookmark failed since the last bookmark was made: its button stays off.
    bool m_bookmarkFailed = false;
};

extern TNotesForm *NotesForm;

} // namespace mirobel
