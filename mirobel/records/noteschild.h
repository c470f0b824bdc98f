#pragma once

// The Notes window: the record-window frame with its folder tree and grid of note subjects, and
// the members the main window's table events and close use.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"
#include "platform/data/clientdataset.h"

#include <QWidget>

#include <span>

class QAction;
class QToolButton;
class QTreeWidget;

namespace mirobel {

class TNotesForm : public QWidget
{
    Q_OBJECT
public:
    explicit TNotesForm(QWidget *parent = nullptr);

    // --- Components ---
    QWidget *NotesLeftPanel;
    QTreeWidget *NotesTree;
    platform::ui::DBGrid *NotesDBGrid;
    QToolButton *NotesDeleteNoteButton, *NotesMoveNoteButton, *NotesCreateBookmarkButton,
        *NotesGotoBookmarkButton;
    QAction *NotesGridDeleteItem;
    // The note's text in the rich-text pane on NOTE; its Paste button and item follow the
    // clipboard in the command state.
    QWidget *NotesNotePanel;
    records::RichPane *NotesPane;
    QToolButton *NotesNotePasteButton;
    QAction *NotesNotePasteItem;

    // --- Fields ---
    // The note remembered by "New bookmark"; none until the first one.
    platform::data::Bookmark Bookmark;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark NotesDBGridGetBtnParams(platform::data::Field *field);
    void NotesDBGridTitleBtnClick(int column, platform::data::Field *field);
    void NotesDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // The record commands need a current note (go to, also a bookmark); paste follows the
    // clipboard.
    void updateCommandState();

    // --- Commands (those not built yet stand in mirobel/unbuilt.cpp) ---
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
    void connectHandlers();
};

extern TNotesForm *NotesForm;

} // namespace mirobel
