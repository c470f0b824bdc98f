#pragma once

// The Notes window: the members the main window's table events and close use.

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
    QToolButton *NotesDeleteNoteButton, *NotesCreateBookmarkButton;
    QAction *NotesGridDeleteItem;
};

extern TNotesForm *NotesForm;

} // namespace mirobel
