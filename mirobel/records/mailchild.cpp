#include "mirobel/records/mailchild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TMailForm *MailForm = nullptr;

using namespace records;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

constexpr int Outcoming = 1;

const SortColumn MailSort[] = {
    {"MailTableFROM", "INDEX_FROM", "INDEX_FROMDESC"},
    {"MailTableTO", "INDEX_TO", "INDEX_TODESC"},
    {"MailTableSUBJECT", "INDEX_SUBJECT", "INDEX_SUBJECTDESC"},
};

} // namespace

TMailForm::TMailForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("MailForm");
    setWindowTitle("Mail");
    auto *layout = new QVBoxLayout(this);
    MailModeComboBox = new QComboBox(this);
    MailModeComboBox->setObjectName("MailModeComboBox");
    MailModeComboBox->addItems({"Incoming", "Outcoming", "Sent", "Deleted"});
    MailModeComboBox->setCurrentIndex(Outcoming);
    MailDBGrid = new platform::ui::DBGrid(this);
    setUpRecordGrid(MailDBGrid, "MailDBGrid", MainForm->MailSource,
                    {GridColumn("FROM", "From", 198), GridColumn("TO", "To", 261),
                     GridColumn("SUBJECT", "Subject", 276)},
                    listOptions() | platform::ui::GridOption::ColumnResize, false);
    bindGridHandlers(MailDBGrid, this, &TMailForm::MailDBGridGetBtnParams,
                     &TMailForm::MailDBGridTitleBtnClick, &TMailForm::MailDBGridKeyDown);
    MailMemoToolBar = new QToolBar(this);
    MailMemoToolBar->setObjectName("MailMemoToolBar");
    MailDBMemo = new QPlainTextEdit(this);
    MailDBMemo->setObjectName("MailDBMemo");
    layout->addWidget(MailModeComboBox);
    layout->addWidget(MailDBGrid);
    layout->addWidget(MailMemoToolBar);
    layout->addWidget(MailDBMemo);
    MailDeleteButton = namedButton(this, "MailDeleteButton");
    MailClipButton = namedButton(this, "MailClipButton");
    MailHeaderButton = namedButton(this, "MailHeaderButton");

    placeRecordWindow(this, QSize(809, 531), MainForm->MWinState,
                      QRect(MainForm->MWinL, MainForm->MWinT, MainForm->MWinW, MainForm->MWinH),
                      [this] { FormActivate(); });
    MailStatusText = QStringLiteral("Mail: disconnected");
    UpdateMailControls();
    MailDBGrid->setFixedHeight(MainForm->MailPos);
    activateRecordWindow(this);
}

void TMailForm::UpdateMailControls()
{
    const bool outcoming = MailModeComboBox->currentIndex() == Outcoming;
    MailDBGrid->setReadOnly(!outcoming);
    MailDBMemo->setReadOnly(!outcoming);
    MailMemoToolBar->setVisible(outcoming);

    const bool hasRows = !MainForm->MailTable->isEmpty();
    for (QToolButton *button : {MailDeleteButton, MailClipButton, MailHeaderButton})
        button->setEnabled(hasRows);
    for (QAction *item : {MainForm->MMDeleteMailItem, MainForm->MMClipItem, MainForm->MMHeaderItem})
        item->setEnabled(hasRows);
}

void TMailForm::FormActivate()
{
    announceRecordWindow(RecordKind::Mail, MailStatusText);
}

SortMark TMailForm::MailDBGridGetBtnParams(Field *field)
{
    return sortMark(MailSort, field, MainForm->MIndex);
}

void TMailForm::MailDBGridTitleBtnClick(int, Field *field)
{
    // A title without a sortable field changes nothing here.
    sortByTitle(MailSort, field, MainForm->MIndex, MainForm->MailTable, OtherTitle::Ignore);
}

void TMailForm::MailDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // A new message comes by Shift+Insert only while the Outcoming folder is shown.
    GridCommand newMessage;
    if (MailModeComboBox->currentIndex() == Outcoming)
        newMessage = [this] { MailNewButtonClick(); };
    editableGridKeys(
        MailDBGrid, key, shift, MailDeleteButton, [this] { MailDeleteButtonClick(); }, newMessage);
}

} // namespace mirobel
