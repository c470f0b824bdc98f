#include "mirobel/records/mailchild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TMailForm *MailForm = nullptr;

using namespace records;

namespace {
constexpr int Outcoming = 1;
}

TMailForm::TMailForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("MailForm");
    setWindowTitle("Mail");
    auto *layout = new QVBoxLayout(this);
    MailModeComboBox = new QComboBox(this);
    MailModeComboBox->setObjectName("MailModeComboBox");
    MailModeComboBox->addItems({"Incoming", "Outcoming", "Sent", "Deleted"});
    MailModeComboBox->setCurrentIndex(Outcoming);
    MailDBGrid = new QTableView(this);
    MailDBGrid->setObjectName("MailDBGrid");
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

    placeRecordWindow(this, MainForm->MWinState,
                      QRect(MainForm->MWinL, MainForm->MWinT, MainForm->MWinW, MainForm->MWinH));
    MailDBGrid->setFixedHeight(MainForm->MailPos);
}

void TMailForm::UpdateMailControls()
{
    const bool outcoming = MailModeComboBox->currentIndex() == Outcoming;
    MailDBGrid->setEditTriggers(outcoming ? QAbstractItemView::DoubleClicked |
                                                QAbstractItemView::EditKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
    MailDBMemo->setReadOnly(!outcoming);
    MailMemoToolBar->setVisible(outcoming);

    const bool hasRows = !MainForm->MailTable->isEmpty();
    for (QToolButton *button : {MailDeleteButton, MailClipButton, MailHeaderButton})
        button->setEnabled(hasRows);
    for (QAction *item : {MainForm->MMDeleteMailItem, MainForm->MMClipItem, MainForm->MMHeaderItem})
        item->setEnabled(hasRows);
}

} // namespace mirobel
