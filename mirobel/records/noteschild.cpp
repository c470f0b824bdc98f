#include "mirobel/records/noteschild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"

#include <QAction>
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

using F = TNotesForm;
const Command<F> NotesCommands[] = {
    MIROBEL_COMMAND(F, "NotesDeleteNoteButton", NotesDeleteNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesGridDeleteItem", NotesDeleteNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesMoveNoteButton", NotesMoveNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesCreateBookmarkButton", NotesCreateBookmarkButtonClick),
    MIROBEL_COMMAND(F, "NotesGotoBookmarkButton", NotesGotoBookmarkButtonClick),
    MIROBEL_PANE_COMMANDS(F, NotesNote, NotesNote, NotesFontPasteItem),
};

} // namespace

TNotesForm::TNotesForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();

    loadFolderTree(NotesTree, "notes.fld");
    placeRecordWindow(this, QSize(747, 476), MainForm->NWinState,
                      QRect(MainForm->NWinL, MainForm->NWinT, MainForm->NWinW, MainForm->NWinH));
    updateCommandState();
    NotesLeftPanel->setFixedWidth(MainForm->NotesPos);
    NotesTree->setFixedHeight(MainForm->NotesTreePos);
    keepLastColumnStretched(NotesDBGrid, SubjectReserve);
    activateRecordWindow(this);
}

void TNotesForm::setupUi()
{
    setObjectName("NotesForm");
    setWindowTitle("Notes");
    auto *layout = new QHBoxLayout(this);
    const FolderPanel folders = makeFolderPanel(this, "NotesLeftPanel", "NotesTree");
    NotesLeftPanel = folders.panel;
    NotesTree = folders.tree;
    NotesDBGrid = new platform::ui::DBGrid(NotesLeftPanel);
    setUpRecordGrid(NotesDBGrid, "NotesDBGrid", MainForm->NotesSource,
                    {GridColumn("SUBJECT", "Subject", 204)},
                    listOptions() | platform::ui::GridOption::ColumnResize, true);
    folders.layout->addWidget(NotesDBGrid, 1);
    layout->addWidget(NotesLeftPanel);
    NotesNotePanel = makeComponent<QWidget>("NotesNotePanel", this);
    NotesPane = new RichPane(NotesPaneRow, MainForm->NotesSource, this, NotesNotePanel);
    layout->addWidget(NotesNotePanel, 1);
    NotesNotePasteButton = NotesPane->pasteButton;
    NotesNotePasteItem = NotesPane->pasteItem;

    NotesDeleteNoteButton = makeComponent<QToolButton>("NotesDeleteNoteButton", this);
    NotesMoveNoteButton = makeComponent<QToolButton>("NotesMoveNoteButton", this);
    NotesCreateBookmarkButton = makeComponent<QToolButton>("NotesCreateBookmarkButton", this);
    NotesGotoBookmarkButton = makeComponent<QToolButton>("NotesGotoBookmarkButton", this);
    NotesGotoBookmarkButton->setEnabled(false);
    NotesGridDeleteItem = makeComponent<QAction>("NotesGridDeleteItem", "&Delete", this);
}

void TNotesForm::connectHandlers()
{
    bindCommands<F>(this, NotesCommands);
    connectPaneEvents();
    bindGridHandlers(NotesDBGrid, this, &F::NotesDBGridGetBtnParams, &F::NotesDBGridTitleBtnClick,
                     &F::NotesDBGridKeyDown);
}

std::span<const Command<TNotesForm>> TNotesForm::commands()
{
    return NotesCommands;
}

void TNotesForm::updateCommandState()
{
    const bool hasRows = !MainForm->NotesTable->isEmpty();
    setCommandsEnabled({NotesDeleteNoteButton, NotesGridDeleteItem, NotesCreateBookmarkButton,
                        NotesMoveNoteButton, MainForm->MMDeleteNote,
                        MainForm->MMNCreateBookmarkItem, MainForm->MMMoveNoteItem},
                       hasRows);
    setCommandsEnabled({NotesGotoBookmarkButton, MainForm->MMNGotoBookmarkItem},
                       hasRows && !Bookmark.isNull());
    setCommandsEnabled({NotesNotePasteButton, NotesNotePasteItem}, MainForm->ClipboardHasRichText);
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
    listGridKeys(key, shift, NotesDeleteNoteButton,
                 MIROBEL_HANDLER(this, NotesDeleteNoteButtonClick),
                 MIROBEL_HANDLER(this, NotesNewNoteButtonClick));
}

MIROBEL_PANE_HANDLER_DEFINITIONS(TNotesForm, NotesPane, NotesNote, NotesNoteDBMemo, NotesRuler,
                                 NotesNotePopupMenu)

} // namespace mirobel
