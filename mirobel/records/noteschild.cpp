#include "mirobel/records/noteschild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirobel {

TNotesForm *NotesForm = nullptr;

using namespace records;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

const SortColumn NotesSort[] = {{"NotesTableSUBJECT", "INDEX_SUBJECT", "INDEX_SUBJECTDESC"}};

// The Subject column ends ScrollBarWidth + 4 pixels before the grid's right edge.
constexpr int SubjectReserve = 4;

} // namespace

TNotesForm::TNotesForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("NotesForm");
    setWindowTitle("Notes");
    auto *layout = new QHBoxLayout(this);
    const FolderPanel folders = createFolderPanel(this, "NotesLeftPanel", "NotesTree", "notes.fld");
    NotesLeftPanel = folders.panel;
    NotesTree = folders.tree;
    NotesDBGrid = new platform::ui::DBGrid(NotesLeftPanel);
    setUpRecordGrid(NotesDBGrid, "NotesDBGrid", MainForm->NotesSource,
                    {GridColumn("SUBJECT", "Subject", 204)},
                    listOptions() | platform::ui::GridOption::ColumnResize, true);
    bindGridHandlers(NotesDBGrid, this, &TNotesForm::NotesDBGridGetBtnParams,
                     &TNotesForm::NotesDBGridTitleBtnClick, &TNotesForm::NotesDBGridKeyDown);
    folders.layout->addWidget(NotesDBGrid, 1);
    layout->addWidget(NotesLeftPanel);
    layout->addStretch();

    NotesDeleteNoteButton = namedButton(this, "NotesDeleteNoteButton");
    NotesCreateBookmarkButton = namedButton(this, "NotesCreateBookmarkButton");
    NotesGridDeleteItem = namedAction(this, "NotesGridDeleteItem", "&Delete");

    placeRecordWindow(this, QSize(747, 476), MainForm->NWinState,
                      QRect(MainForm->NWinL, MainForm->NWinT, MainForm->NWinW, MainForm->NWinH),
                      [this] { FormActivate(); });
    disableWhenEmpty(MainForm->NotesTable, this,
                     {"NotesDeleteNoteButton", "NotesGridDeleteItem", "NotesCreateBookmarkButton",
                      "NotesGotoBookmarkButton", "NotesMoveNoteButton", "MMDeleteNote",
                      "MMNCreateBookmarkItem", "MMNGotoBookmarkItem", "MMMoveNoteItem"});
    NotesLeftPanel->setFixedWidth(MainForm->NotesPos);
    NotesTree->setFixedHeight(MainForm->NotesTreePos);
    keepLastColumnStretched(NotesDBGrid, SubjectReserve);
    activateRecordWindow(this);
}

void TNotesForm::FormActivate()
{
    announceRecordWindow(RecordKind::Notes, countStatus("Notes", MainForm->NotesTable));
}

SortMark TNotesForm::NotesDBGridGetBtnParams(Field *field)
{
    return sortMark(NotesSort, field, MainForm->NSIndex);
}

void TNotesForm::NotesDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(NotesSort, field, MainForm->NSIndex, MainForm->NotesTable);
}

void TNotesForm::NotesDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    listGridKeys(
        key, shift, NotesDeleteNoteButton, [this] { NotesDeleteNoteButtonClick(); },
        [this] { NotesNewNoteButtonClick(); });
}

} // namespace mirobel
