#include "mirobel/records/mailchild.h"

#include "mirobel/component.h"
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

using F = TMailForm;
const Command<F> MailCommands[] = {
    MIROBEL_COMMAND(F, "MailDeleteButton", MailDeleteButtonClick),
    MIROBEL_COMMAND(F, "MailClipButton", MailClipButtonClick),
    MIROBEL_COMMAND(F, "MailHeaderButton", MailHeaderButtonClick),
    MIROBEL_COMMAND(F, "MailMemoPasteButton", MailMemoPasteButtonClick),
    MIROBEL_COMMAND(F, "MailMemoPastetem", MailMemoPasteButtonClick),
};

} // namespace

TMailForm::TMailForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();

    placeRecordWindow(this, QSize(809, 531), MainForm->MWinState,
                      QRect(MainForm->MWinL, MainForm->MWinT, MainForm->MWinW, MainForm->MWinH));
    MailStatusText = QStringLiteral("Mail: disconnected");
    UpdateMailControls();
    MailDBGrid->setFixedHeight(MainForm->MailPos);
    activateRecordWindow(this);
}

void TMailForm::setupUi()
{
    setObjectName("MailForm");
    setWindowTitle("Mail");
    auto *layout = new QVBoxLayout(this);
    MailModeComboBox = makeComponent<QComboBox>("MailModeComboBox", this);
    MailModeComboBox->addItems({"Incoming", "Outcoming", "Sent", "Deleted"});
    MailModeComboBox->setCurrentIndex(Outcoming);
    MailDBGrid = new platform::ui::DBGrid(this);
    setUpRecordGrid(MailDBGrid, "MailDBGrid", MainForm->MailSource,
                    {GridColumn("FROM", "From", 198), GridColumn("TO", "To", 261),
                     GridColumn("SUBJECT", "Subject", 276)},
                    listOptions() | platform::ui::GridOption::ColumnResize, false);
    MailMemoToolBar = makeComponent<QToolBar>("MailMemoToolBar", this);
    MailDBMemo = makeComponent<QPlainTextEdit>("MailDBMemo", this);
    layout->addWidget(MailModeComboBox);
    layout->addWidget(MailDBGrid);
    layout->addWidget(MailMemoToolBar);
    layout->addWidget(MailDBMemo);
    MailDeleteButton = makeComponent<QToolButton>("MailDeleteButton", this);
    MailClipButton = makeComponent<QToolButton>("MailClipButton", this);
    MailHeaderButton = makeComponent<QToolButton>("MailHeaderButton", this);
    MailMemoPasteButton = makeComponent<QToolButton>("MailMemoPasteButton", this);
    MailMemoPastetem = makeComponent<QAction>("MailMemoPastetem", "&Paste", this);
}

void TMailForm::connectHandlers()
{
    bindCommands<F>(this, MailCommands);
    bindGridHandlers(MailDBGrid, this, &F::MailDBGridGetBtnParams, &F::MailDBGridTitleBtnClick,
                     &F::MailDBGridKeyDown);
}

std::span<const Command<TMailForm>> TMailForm::commands()
{
    return MailCommands;
}

void TMailForm::UpdateMailControls()
{
    const bool outcoming = MailModeComboBox->currentIndex() == Outcoming;
    MailDBGrid->setReadOnly(!outcoming);
    MailDBMemo->setReadOnly(!outcoming);
    MailMemoToolBar->setVisible(outcoming);
    updateCommandState();
}

void TMailForm::updateCommandState()
{
    setCommandsEnabled({MailDeleteButton, MailClipButton, MailHeaderButton,
                        MainForm->MMDeleteMailItem, MainForm->MMClipItem, MainForm->MMHeaderItem},
                       !MainForm->MailTable->isEmpty());
    setCommandsEnabled({MailMemoPasteButton, MailMemoPastetem}, MainForm->ClipboardHasText);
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
        newMessage = MIROBEL_HANDLER(this, MailNewButtonClick);
    editableGridKeys(MailDBGrid, key, shift, MailDeleteButton,
                     MIROBEL_HANDLER(this, MailDeleteButtonClick), newMessage);
}

} // namespace mirobel
