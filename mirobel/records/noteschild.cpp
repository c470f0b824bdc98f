#include "mirobel/records/noteschild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordwindow.h"

#include <QHBoxLayout>
#include <QTreeWidget>

namespace mirobel {

TNotesForm *NotesForm = nullptr;

using namespace records;

TNotesForm::TNotesForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("NotesForm");
    setWindowTitle("Notes");
    auto *layout = new QHBoxLayout(this);
    const FolderPanel folders = folderPanel(this, "NotesLeftPanel", "NotesTree", "notes.fld");
    NotesLeftPanel = folders.panel;
    NotesTree = folders.tree;
    layout->addWidget(NotesLeftPanel);
    layout->addStretch();

    NotesDeleteNoteButton = namedButton(this, "NotesDeleteNoteButton");
    NotesCreateBookmarkButton = namedButton(this, "NotesCreateBookmarkButton");
    NotesGridDeleteItem = namedAction(this, "NotesGridDeleteItem", "&Delete");

    placeRecordWindow(this, MainForm->NWinState,
                      QRect(MainForm->NWinL, MainForm->NWinT, MainForm->NWinW, MainForm->NWinH));
    NotesLeftPanel->setFixedWidth(MainForm->NotesPos);
    NotesTree->setFixedHeight(MainForm->NotesTreePos);
}

} // namespace mirobel
