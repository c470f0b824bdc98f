/*
 * The Notes record window, bound to MainForm's NotesTable through NotesSource. Its parts are a
 * band of folder, note and bookmark buttons with a search edit, a letter bar, a folder tree above
 * a subject grid, and a rich-text pane for the current note. Tool buttons and popup items reach
 * the same handlers through NotesCommands, and folder work is handed to the FolderTree in Folders.
 * The constructor builds the widgets, binds handlers, forces the subject index, loads folders,
 * restores the saved window geometry and then sets command state. Handlers that change rows,
 * folders or the bookmark call updateCommandState afterwards, because enabling depends on table
 * and bookmark state.
 */
#include "mirobel/records/noteschild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/notesmovefrm.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/records/vindexbar.h"
#include "mirobel/statusbar.h"
#include "platform/data/clientdataset.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/ruler.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirobel {

TNotesForm *NotesForm = nullptr;

using namespace records;
using platform::data::ClientDataSet;
using platform::data::Field;
using platform::ui::connectGuarded;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

// Caption for this window's message boxes.
const QString ProgramTitle = QStringLiteral("Mirobel");
constexpr int HelpContext = 27;
// Both NSIndex and the table's index name get this value, so the grid's sort mark starts in step
// with the table.
const QString SubjectIndex = QStringLiteral("INDEX_SUBJECT");

// The one sortable column: the SUBJECT field with its ascending and descending index names.
// sortMark and sortByTitle look up the clicked field here.
const SortColumn NotesSort[] = {{"NotesTableSUBJECT", "INDEX_SUBJECT", "INDEX_SUBJECTDESC"}};

// The Subject column ends ScrollBarWidth + 4 pixels before the grid's right edge.
constexpr int SubjectReserve = 4;
// The subject edit leaves this much of its bar's width to the label.
constexpr int SubjectLabelReserve = 50;

using F = TNotesForm;
// Button and popup-item names come in pairs bound to one handler, so both routes act alike;
// commands() hands out this same table.
const Command<F> NotesCommands[] = {
    MIROBEL_COMMAND(F, "NoteNewFolderButton", NoteNewFolderButtonClick),
    MIROBEL_COMMAND(F, "CreateFolderItem", NoteNewFolderButtonClick),
    MIROBEL_COMMAND(F, "NoteDeleteFolderButton", NoteDeleteFolderButtonClick),
    MIROBEL_COMMAND(F, "DeleteFolderItem", NoteDeleteFolderButtonClick),
    MIROBEL_COMMAND(F, "NotesNewNoteButton", NotesNewNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesGridAddItem", NotesNewNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesDeleteNoteButton", NotesDeleteNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesGridDeleteItem", NotesDeleteNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesMoveNoteButton", NotesMoveNoteButtonClick),
    MIROBEL_COMMAND(F, "NotesCreateBookmarkButton", NotesCreateBookmarkButtonClick),
    MIROBEL_COMMAND(F, "NotesGotoBookmarkButton", NotesGotoBookmarkButtonClick),
    MIROBEL_PANE_COMMANDS(F, NotesNote, NotesNote, NotesFontPasteItem),
};

ClientDataSet *notes()
{
    // MainForm is read on every call, so it must be set before the form is used.
    return MainForm->NotesTable;
}

// A row of a cool bar: its bands side by side (or one above the other), never moved.
template <typename Layout> Layout *bandRow(QWidget *bar)
{
    // The layout is installed on the bar itself, with 2 px margins and spacing.
    auto *layout = new Layout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return layout;
}

} // namespace

TNotesForm::TNotesForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();
    // The title's mark and its next click read NSIndex: it names the index in force.
    MainForm->NSIndex = SubjectIndex;
    // The table switches to the same index the grid's sort mark reads.
    notes()->setIndexName(SubjectIndex);

    // Folders must exist before this line; setupUi creates it.
    Folders->load();
    placeRecordWindow(this, QSize(747, 476), MainForm->NWinState,
                      QRect(MainForm->NWinL, MainForm->NWinT, MainForm->NWinW, MainForm->NWinH));
    // Runs after load, because the folder commands depend on Folders->rootSelected.
    updateCommandState();
    keepFirstPane(NotesSplitter, MainForm->NotesPos);
    keepFirstPane(TreeSplitter, MainForm->NotesTreePos);
    // The Subject column fills the grid's width, less the reserve noted above.
    keepLastColumnStretched(NotesDBGrid, SubjectReserve);
    activateRecordWindow(this);
}

void TNotesForm::setupUi()
{
    setObjectName("NotesForm");
    setWindowTitle("Notes");
    platform::ui::setHelpContext(this, HelpContext);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setupToolBar adds the band through layout(), so the QVBoxLayout above has to be installed
    // first.
    setupToolBar();

    // The letter bar along the left edge.
    const IndexPanel index = makeIndexPanel(this, "NotesIndexPanel", "NotesIndexBar",
                                            QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    NotesIndexPanel = index.panel;
    NotesIndexBar = index.bar;
    NotesSplitter =
        makePaneSplitter("NotesSplitter", Qt::Horizontal, this, setupLeftPanel(), setupNotePanel());
    addIndexedRow(layout, NotesIndexPanel, NotesSplitter);

    // The folder tree gets its file name, the notes table, MainForm's KeepNotesFolder flag, the
    // delete prompt and the image list.
    Folders = new FolderTree(NotesTree,
                             {"notes.fld", MainForm->NotesTable, &MainForm->KeepNotesFolder,
                              "Delete folder within all notes in it?", true, MainForm->GImageList});
}

void TNotesForm::setupToolBar()
{
    NotesCoolBar = makeComponent<QWidget>("NotesCoolBar", this);
    auto *bands = bandRow<QHBoxLayout>(NotesCoolBar);
    NotesButtonsToolBar = makeComponent<QToolBar>("NotesButtonsToolBar", NotesCoolBar);
    // Icons take their size from GlyphsImageList.
    NotesButtonsToolBar->setIconSize(MainForm->GlyphsImageList->imageSize());
    QToolBar *bar = NotesButtonsToolBar;
    NoteNewFolderButton = toolBarButton(bar, "NoteNewFolderButton", 39, "New folder");
    NoteDeleteFolderButton = toolBarButton(bar, "NoteDeleteFolderButton", 40, "Delete folder");
    bar->addSeparator();
    NotesNewNoteButton = toolBarButton(bar, "NotesNewNoteButton", 13, "New note");
    NotesDeleteNoteButton = toolBarButton(bar, "NotesDeleteNoteButton", 14, "Delete note");
    NotesMoveNoteButton = toolBarButton(bar, "NotesMoveNoteButton", 24, "Move");
    bar->addSeparator();
    NotesCreateBookmarkButton = toolBarButton(bar, "NotesCreateBookmarkButton", 17, "New bookmark");
    NotesGotoBookmarkButton = toolBarButton(bar, "NotesGotoBookmarkButton", 18, "Go to bookmark");
    // Starts disabled: no bookmark exists until NotesCreateBookmarkButtonClick sets one.
    NotesGotoBookmarkButton->setEnabled(false);

    NotesNavPanel = makeComponent<QWidget>("NotesNavPanel", NotesCoolBar);
    auto *search = new QHBoxLayout(NotesNavPanel);
    search->setContentsMargins(6, 0, 0, 0);
    NotesFindLabel = makeComponent<QLabel>("NotesFindLabel", "Search", NotesNavPanel);
    NotesFindEdit = makeComponent<QLineEdit>("NotesFindEdit", NotesNavPanel);
    NotesFindEdit->setFixedWidth(111);
    NotesFindLabel->setBuddy(NotesFindEdit);
    search->addWidget(NotesFindLabel);
    search->addWidget(NotesFindEdit);
    search->addStretch(1);

    bands->addWidget(NotesButtonsToolBar);
    // The search panel takes the stretch, so the buttons keep their natural width.
    bands->addWidget(NotesNavPanel, 1);
    // The cast relies on setupUi having installed a QVBoxLayout on this widget.
    static_cast<QVBoxLayout *>(layout())->addWidget(NotesCoolBar);
}

QWidget *TNotesForm::setupLeftPanel()
{
    const FolderPanel folders =
        makeFolderPanel(this, "NotesLeftPanel", "NotesTree", "NotesTreePopupMenu");
    NotesLeftPanel = folders.panel;
    NotesTree = folders.tree;
    NotesTreePopupMenu = folders.menu;
    CreateFolderItem = folders.createItem;
    DeleteFolderItem = folders.deleteItem;

    NotesDBGrid = new platform::ui::DBGrid(NotesLeftPanel);
    setUpRecordGrid(NotesDBGrid, "NotesDBGrid", MainForm->NotesSource,
                    {GridColumn("SUBJECT", "Subject", 204)},
                    listOptions() | platform::ui::GridOption::ColumnResize, true);
    NotesGridPopupMenu = makeComponent<QMenu>("NotesGridPopupMenu", NotesDBGrid);
    NotesGridAddItem =
        menuItem(NotesGridPopupMenu, "NotesGridAddItem", "&New", "Create new note", 13);
    NotesGridDeleteItem =
        menuItem(NotesGridPopupMenu, "NotesGridDeleteItem", "&Delete", "Delete selected note", 14);
    usePopupMenu(NotesDBGrid, NotesGridPopupMenu);

    // The tree over the grid, with a splitter between them.
    folders.layout->removeWidget(NotesTree);
    TreeSplitter =
        makePaneSplitter("TreeSplitter", Qt::Vertical, NotesLeftPanel, NotesTree, NotesDBGrid);
    folders.layout->addWidget(TreeSplitter);
    return NotesLeftPanel;
}

QWidget *TNotesForm::setupNotePanel()
{
    NotesNotePanel = makeComponent<QWidget>("NotesNotePanel", this);
    // The pane is made first because its tool bar, ruler and editor are placed into this panel
    // below.
    NotesPane = new RichPane(NotesPaneRow, MainForm->NotesSource, this, nullptr);
    NotesNotePasteButton = NotesPane->pasteButton;
    NotesNotePasteItem = NotesPane->pasteItem;

    // The subject's band above the pane's tool bar.
    NotesNoteCoolBar = makeComponent<QWidget>("NotesNoteCoolBar", NotesNotePanel);
    auto *bands = bandRow<QVBoxLayout>(NotesNoteCoolBar);
    NotesSubjectToolBar = makeComponent<QWidget>("NotesSubjectToolBar", NotesNoteCoolBar);
    NotesSubjectLabel = makeComponent<QLabel>("NotesSubjectLabel", "Subject", NotesSubjectToolBar);
    NotesSubjectDBEdit = makeComponent<QLineEdit>("NotesSubjectDBEdit", NotesSubjectToolBar);
    NotesSubjectLabel->setBuddy(NotesSubjectDBEdit);
    new platform::ui::LineEditLink(NotesSubjectDBEdit, MainForm->NotesSource,
                                   QStringLiteral("SUBJECT"));
    // The edit's width follows the bar's (NotesSubjectToolBarResize), so no layout places it.
    NotesSubjectToolBar->setMinimumHeight(NotesSubjectDBEdit->sizeHint().height() + 2);
    NotesSubjectLabel->move(
        2, (NotesSubjectToolBar->minimumHeight() - NotesSubjectLabel->sizeHint().height()) / 2);
    // The edit starts at x = 48. Its width is set on resize to the bar width minus 50, so a 300 px
    // bar gives a 250 px edit ending at 298.
    NotesSubjectDBEdit->move(SubjectLabelReserve - 2, 1);
    bands->addWidget(NotesSubjectToolBar);
    // Moving the pane's tool bar under the band puts it below the subject bar.
    NotesPane->toolBar->setParent(NotesNoteCoolBar);
    bands->addWidget(NotesPane->toolBar);

    auto *layout = new QVBoxLayout(NotesNotePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NotesNoteCoolBar);
    layout->addWidget(NotesPane->ruler);
    // Stretch 1 gives all spare height to the editor.
    layout->addWidget(NotesPane->editor, 1);
    return NotesNotePanel;
}

void TNotesForm::connectHandlers()
{
    bindCommands<F>(this, NotesCommands);
    connectPaneEvents();
    bindGridHandlers(NotesDBGrid, this, &F::NotesDBGridGetBtnParams, &F::NotesDBGridTitleBtnClick,
                     &F::NotesDBGridKeyDown);
    connectGuarded(NotesFindEdit, &QLineEdit::textChanged, this, &F::NotesFindEditChange);
    // The sender is ignored, and the handler runs inside platform::ui::guard like the
    // connectGuarded slots.
    NotesIndexBar->OnIndexChange = [this](QObject *) {
        platform::ui::guard([this] { NotesIndexBarIndexChange(); });
    };
    onResize(NotesIndexPanel, [this] { NotesIndexPanelResize(); });
    onResize(NotesSubjectToolBar, [this] { NotesSubjectToolBarResize(); });
    connectGuarded(NotesTreePopupMenu, &QMenu::aboutToShow, this, &F::NotesTreePopupMenuPopup);
    // Must follow setupUi, because Folders is created there.
    Folders->folderChanged = [this] { NotesTreeChange(); };
}

std::span<const Command<TNotesForm>> TNotesForm::commands()
{
    return NotesCommands;
}

void TNotesForm::updateCommandState()
{
    ClientDataSet *table = notes();
    // A note being made counts for deleting and bookmarking it; moving and going to a
    // bookmark wait until one is stored.
    const bool hasNote = !table->isEmpty();
    const bool hasStored = table->recordCount() > 0;
    setCommandsEnabled({NotesDeleteNoteButton, NotesGridDeleteItem, MainForm->MMDeleteNote,
                        NotesCreateBookmarkButton, MainForm->MMNCreateBookmarkItem},
                       hasNote);
    setCommandsEnabled(
        {NotesMoveNoteButton, MainForm->MMMoveNoteItem, MainForm->MMNGotoBookmarkItem}, hasStored);
    // Go-to needs a stored note and a set bookmark, and the last attempt must not have failed.
    // Creating a bookmark clears the failure.
    setCommandsEnabled({NotesGotoBookmarkButton},
                       hasStored && !Bookmark.isNull() && !m_bookmarkFailed);
    // Folders is tested for null. With the root selected, deleting a folder and adding a note from
    // the grid menu are both off.
    const bool folder = Folders && !Folders->rootSelected();
    setCommandsEnabled({NoteDeleteFolderButton, DeleteFolderItem, MainForm->MMNoteDeleteFolderItem,
                        NotesGridAddItem},
                       folder);
    // Follows MainForm's clipboard flag as it stood at this call.
    setCommandsEnabled({NotesNotePasteButton, NotesNotePasteItem}, MainForm->ClipboardHasRichText);
}

void TNotesForm::writeStatus()
{
    // Status panel 0 gets the same count text as FormActivate.
    MainForm->MainStatusBar->setPanelText(0, countStatus("Notes", notes()));
}

void TNotesForm::FormActivate()
{
    announceRecordWindow(RecordKind::Notes, countStatus("Notes", notes()));
}

SortMark TNotesForm::NotesDBGridGetBtnParams(Field *field)
{
    // Compares the field with the index named in NSIndex to choose the title's mark.
    return sortMark(NotesSort, field, MainForm->NSIndex);
}

void TNotesForm::NotesDBGridTitleBtnClick(int, Field *field)
{
    // Updates NSIndex along with the table's index, so the next mark stays in step.
    sortByTitle(NotesSort, field, MainForm->NSIndex, notes());
}

void TNotesForm::NotesDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    listGridKeys(key, shift, NotesDeleteNoteButton,
                 MIROBEL_HANDLER(this, NotesDeleteNoteButtonClick),
                 MIROBEL_HANDLER(this, NotesNewNoteButtonClick));
}

// --- Search and letters ---

void TNotesForm::findNearest(const QString &text)
{
    ClientDataSet *table = notes();
    // A pending edit is posted before searching, so the new subject counts; on an empty table
    // nothing is searched.
    if (table->editing())
        table->post();
    if (table->isEmpty())
        return;
    try {
        table->findNearest(text);
    } catch (const std::exception &) {
        // A text the index cannot compare: the row stays, and the search says nothing.
    }
}

void TNotesForm::NotesFindEditChange()
{
    findNearest(NotesFindEdit->text());
}

void TNotesForm::NotesIndexBarIndexChange()
{
    // The letter the bar reports becomes a one-character search text.
    findNearest(QString(NotesIndexBar->Index()));
}

void TNotesForm::NotesIndexPanelResize()
{
    // The letter bar is kept 2 px shorter than its panel.
    NotesIndexBar->SetVSize(NotesIndexPanel->height() - 2);
}

void TNotesForm::NotesSubjectToolBarResize()
{
    NotesSubjectDBEdit->resize(NotesSubjectToolBar->width() - SubjectLabelReserve,
                               NotesSubjectDBEdit->sizeHint().height());
}

// --- Folders ---

void TNotesForm::NotesTreePopupMenuPopup()
{
    updateCommandState();
}

void TNotesForm::NotesTreeChange()
{
    updateCommandState();
    writeStatus();
}

void TNotesForm::NoteNewFolderButtonClick()
{
    Folders->newFolder();
}

void TNotesForm::NoteDeleteFolderButtonClick()
{
    Folders->deleteFolder();
}

void TNotesForm::NotesMoveNoteButtonClick()
{
    // Moving uses the global NotesMoveForm, with the grid's selection as the notes to move.
    Folders->move(NotesMoveForm, this, NotesDBGrid);
}

// --- Notes ---

void TNotesForm::NotesNewNoteButtonClick()
{
    // Focus goes to the subject edit before the insert, so the new row is typed into at once.
    NotesSubjectDBEdit->setFocus();
    notes()->insert();
    writeStatus();
}

void TNotesForm::NotesDeleteNoteButtonClick()
{
    // Nothing more happens if deleteSelectedRows returns false.
    if (!deleteSelectedRows(NotesDBGrid, notes(), QStringLiteral("Delete selected note?")))
        return;
    updateCommandState();
    writeStatus();
}

void TNotesForm::NotesCreateBookmarkButtonClick()
{
    // A note being made is stored first, so that the bookmark has a row to name.
    if (notes()->editing())
        notes()->post();
    // BookmarkNode stores the folder selected now, so going to the bookmark can also restore the
    // folder.
    Bookmark = notes()->bookmark();
    BookmarkNode = Folders->reference(Folders->selectedNode());
    m_bookmarkFailed = false;
    updateCommandState();
}

void TNotesForm::NotesGotoBookmarkButtonClick()
{
    try {
        // goTo signals an unreachable bookmark by throwing. The flag then disables the button
        // until a new bookmark is made.
        Folders->goTo(Bookmark, BookmarkNode);
    } catch (const std::exception &) {
        platform::ui::messageBox(QStringLiteral("Bookmark not found"), ProgramTitle,
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        m_bookmarkFailed = true;
        updateCommandState();
    }
}

// The macro expands to the pane's handler definitions for NotesPane and its named parts.
MIROBEL_PANE_HANDLER_DEFINITIONS(TNotesForm, NotesPane, NotesNote, NotesNoteDBMemo, NotesRuler,
                                 NotesNotePopupMenu)

} // namespace mirobel
