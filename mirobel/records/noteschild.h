#pragma once

// The Notes window: the record-window frame with its grid of note subjects, and the members
// the main window's table events and close use.

#include "mirobel/records/recordgrid.h"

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

    QWidget *NotesLeftPanel;
    QTreeWidget *NotesTree;
    platform::ui::DBGrid *NotesDBGrid;
    QToolButton *NotesNewNoteButton, *NotesDeleteNoteButton, *NotesCreateBookmarkButton;
    QAction *NotesGridDeleteItem;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark NotesDBGridGetBtnParams(platform::data::Field *field);
    void NotesDBGridTitleBtnClick(int column, platform::data::Field *field);
    void NotesDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
};

extern TNotesForm *NotesForm;

} // namespace mirobel
