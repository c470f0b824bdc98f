#include "mirobel/records/callschild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"

#include <QTextEdit>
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

} // namespace

TCallsForm::TCallsForm(QWidget *parent) : QWidget(parent)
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
    bindGridHandlers(CallsDBGrid, this, &TCallsForm::CallsDBGridGetBtnParams,
                     &TCallsForm::CallsDBGridTitleBtnClick, &TCallsForm::CallsDBGridKeyDown);
    CallsToolBar = new QToolBar(this);
    CallsToolBar->setObjectName("CallsToolBar");
    CallsRuler = new QWidget(this);
    CallsRuler->setObjectName("CallsRuler");
    CallsDialerNoteMemo = new QTextEdit(this);
    CallsDialerNoteMemo->setObjectName("CallsDialerNoteMemo");
    layout->addWidget(CallsDBGrid);
    layout->addWidget(CallsToolBar);
    layout->addWidget(CallsRuler);
    layout->addWidget(CallsDialerNoteMemo);
    CallsDeleteButton = namedButton(this, "CallsDeleteButton");

    placeRecordWindow(this, QSize(700, 504), MainForm->ClWinState,
                      QRect(MainForm->ClWinL, MainForm->ClWinT, MainForm->ClWinW, MainForm->ClWinH),
                      [this] { FormActivate(); });
    disableWhenEmpty(MainForm->CallsTable, this,
                     {"CallsDeleteButton", "MMCallsDeleteItem", "CallsStatButton",
                      "MMCallsStatItem", "CallsGridDeleteItem"});
    CallsDBGrid->setFixedHeight(MainForm->CallsPos);
    keepLastColumnStretched(CallsDBGrid, AbonentReserve);
    activateRecordWindow(this);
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
    listGridKeys(key, shift, CallsDeleteButton, [this] { CallsDeleteButtonClick(); });
}

} // namespace mirobel
