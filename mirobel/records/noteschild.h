#pragma once

// The Notes window: the record-window frame with its grid of note subjects, and the members
// the main window's table events and close use.

#include "mirobel/records/recordgrid.h"
#include "mirobel/unbuilt.h"

#include <QWidget>

class QAction;
class QToolButton;
class QTreeWidget;

namespace mirobel {

class TNotesForm : public QWidget
{
    Q_OBJECT
public:
    explicit TNotesForm(QWidget *parent = nullptr);

    QWidget *NotesLeftPanel = nullptr;
    QTreeWidget *NotesTree = nullptr;
    platform::ui::DBGrid *NotesDBGrid = nullptr;
    QToolButton *NotesDeleteNoteButton = nullptr, *NotesCreateBookmarkButton = nullptr;
    QAction *NotesGridDeleteItem = nullptr;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark NotesDBGridGetBtnParams(platform::data::Field *field);
    void NotesDBGridTitleBtnClick(int column, platform::data::Field *field);
    void NotesDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Commands the main menu reaches; the window's own work fills each of them.
    void NoteNewFolderButtonClick() { unbuiltCommand(__func__); }
    void NoteDeleteFolderButtonClick() { unbuiltCommand(__func__); }
    void NotesNewNoteButtonClick() { unbuiltCommand(__func__); }
    void NotesDeleteNoteButtonClick() { unbuiltCommand(__func__); }
    void NotesMoveNoteButtonClick() { unbuiltCommand(__func__); }
    void NotesCreateBookmarkButtonClick() { unbuiltCommand(__func__); }
    void NotesGotoBookmarkButtonClick() { unbuiltCommand(__func__); }
};

extern TNotesForm *NotesForm;

} // namespace mirobel
