#include "mirobel/records/callschild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TCallsForm *CallsForm = nullptr;

using namespace records;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

const SortColumn CallsSort[] = {
    {"CallsTableTIME", "INDEX_TIME", "INDEX_TIMEDESC"},
    {"CallsTableLENGTH", "INDEX_LENGTH", "INDEX_LENGTHDESC"},
    {"CallsTableTYPE", "INDEX_TYPE", "INDEX_TYPEDESC"},
    {"CallsTableNUMBER", "INDEX_NUMBER", "INDEX_NUMBERDESC"},
    {"CallsTableAB", "INDEX_AB", "INDEX_ABDESC"},
};

// The Abonent column ends ScrollBarWidth + 8 pixels before the grid's right edge.
constexpr int AbonentReserve = 8;

using F = TCallsForm;
const Command<F> CallsCommands[] = {
    MIROBEL_COMMAND(F, "CallsDeleteButton", CallsDeleteButtonClick),
    MIROBEL_COMMAND(F, "CallsGridDeleteItem", CallsDeleteButtonClick),
    MIROBEL_PANE_COMMANDS(F, DialerNotes, CallsNotes, CallsNotesFontItem),
};

} // namespace

TCallsForm::TCallsForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();

    placeRecordWindow(
        this, QSize(700, 504), MainForm->ClWinState,
        QRect(MainForm->ClWinL, MainForm->ClWinT, MainForm->ClWinW, MainForm->ClWinH));
    // The call note is read-only, without ruler and tool bar, while no call is shown.
    MainForm->CallsTableAfterScroll(MainForm->CallsTable);
    updateCommandState();
    CallsDBGrid->setFixedHeight(MainForm->CallsPos);
    keepLastColumnStretched(CallsDBGrid, AbonentReserve);
    activateRecordWindow(this);
}

void TCallsForm::setupUi()
{
    setObjectName("CallsForm");
    setWindowTitle("Calls");
    auto *layout = new QVBoxLayout(this);
    CallsDBGrid = new platform::ui::DBGrid(this);
    setUpRecordGrid(CallsDBGrid, "CallsDBGrid", MainForm->CallsSource,
                    {GridColumn("TIME", "Time"), GridColumn("LENGTH", "Length", 80),
                     GridColumn("TYPE", "Type", 80), GridColumn("NUMBER", "Number", 100),
                     GridColumn("AB", "Abonent", 162)},
                    listOptions(), true);
    CallsNotesPanel = makeComponent<QWidget>("CallsNotesPanel", this);
    CallsNotesPane = new RichPane(CallsPaneRow, MainForm->CallsSource, this, CallsNotesPanel);
    layout->addWidget(CallsDBGrid);
    layout->addWidget(CallsNotesPanel, 1);
    CallsDialerNoteMemo = CallsNotesPane->editor;
    CallsRuler = CallsNotesPane->ruler;
    CallsToolBar = CallsNotesPane->toolBar;
    DialerNotesPasteButton = CallsNotesPane->pasteButton;
    CallsNotesPasteItem = CallsNotesPane->pasteItem;
    CallsDeleteButton = makeComponent<QToolButton>("CallsDeleteButton", this);
    CallsStatButton = makeComponent<QToolButton>("CallsStatButton", this);
    CallsGridDeleteItem = makeComponent<QAction>("CallsGridDeleteItem", "&Delete", this);
}

void TCallsForm::connectHandlers()
{
    bindCommands<F>(this, CallsCommands);
    connectPaneEvents();
    bindGridHandlers(CallsDBGrid, this, &F::CallsDBGridGetBtnParams, &F::CallsDBGridTitleBtnClick,
                     &F::CallsDBGridKeyDown);
}

std::span<const Command<TCallsForm>> TCallsForm::commands()
{
    return CallsCommands;
}

void TCallsForm::updateCommandState()
{
    const bool hasCalls = !MainForm->CallsTable->isEmpty();
    setCommandsEnabled({CallsDeleteButton, MainForm->MMCallsDeleteItem, CallsStatButton,
                        MainForm->MMCallsStatItem, CallsGridDeleteItem},
                       hasCalls);
    setCommandsEnabled({DialerNotesPasteButton, CallsNotesPasteItem},
                       MainForm->ClipboardHasRichText);
}

void TCallsForm::FormActivate()
{
    announceRecordWindow(RecordKind::Calls, countStatus("Calls", MainForm->CallsTable));
}

SortMark TCallsForm::CallsDBGridGetBtnParams(Field *field)
{
    return sortMark(CallsSort, field, MainForm->CLIndex);
}

void TCallsForm::CallsDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(CallsSort, field, MainForm->CLIndex, MainForm->CallsTable);
}

void TCallsForm::CallsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    listGridKeys(key, shift, CallsDeleteButton, MIROBEL_HANDLER(this, CallsDeleteButtonClick));
}

MIROBEL_PANE_HANDLER_DEFINITIONS(TCallsForm, CallsNotesPane, DialerNotes, CallsDialerNoteMemo,
                                 CallsRuler, CallsNotesPopupMenu)

} // namespace mirobel
