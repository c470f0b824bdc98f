/*
 * Lists mail summaries in a three-column read-only grid whose row 0 holds the titles. The caller
 * passes the summaries to the constructor, which builds the grid and buttons in setupUi and then
 * fills the rows with FormCreate. Close accepts the dialog, and Help opens the help for the
 * dialog's context.
 */
#include "mirobel/records/msform.h"

#include "mirobel/component.h"
#include "mirobel/records/maildialog.h"
#include "platform/ui/guard.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace mirobel {

TmSummaryForm *mSummaryForm = nullptr;

namespace {

constexpr int HelpContext = 46;
// Default row height; lowering the minimum section size to 1 keeps the header's minimum from
// overriding it.
constexpr int RowHeight = 18;

} // namespace

TmSummaryForm::TmSummaryForm(QWidget *owner, const QList<MailSummary> &summaries) : QDialog(owner)
{
    setupUi();
    FormCreate(summaries);
}

void TmSummaryForm::setupUi()
{
    using records::dialogButton;
    records::setUpMailDialog(this, "mSummaryForm", "Mailbox contents", QSize(531, 371), HelpContext,
                             11);
    // A text grid whose first row is the fixed title row: the cells show plain text only.
    msGrid = makeComponent<QTableWidget>("msGrid", this);
    msGrid->setGeometry(0, 0, 436, 371);
    msGrid->setColumnCount(3);
    msGrid->horizontalHeader()->hide();
    msGrid->verticalHeader()->hide();
    msGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    msGrid->verticalHeader()->setMinimumSectionSize(1);
    msGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Widths 166 + 169 + 94 = 429 px, inside the grid's 436 px; the user can still drag them
    // wider.
    msGrid->setColumnWidth(0, 166);
    msGrid->setColumnWidth(1, 169);
    msGrid->setColumnWidth(2, 94);
    msGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows are selected, and only in one unbroken run.
    msGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    msGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msGrid->setWordWrap(false);
    msOKButton = dialogButton(this, "msOKButton", "Close", QPoint(448, 8));
    msOKButton->setDefault(true);
    msHelpButton = dialogButton(this, "msHelpButton", "Help", QPoint(448, 48));
    connect(msOKButton, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::connectGuarded(msHelpButton, &QPushButton::clicked, this,
                                 &TmSummaryForm::msHelpButtonClick);
    setTabOrder(msGrid, msOKButton);
    setTabOrder(msOKButton, msHelpButton);
}

void TmSummaryForm::FormCreate(const QList<MailSummary> &summaries)
{
    // Row 0 is the titles plus one row per summary: three summaries give 4 rows. None gives 2
    // rows, so that one empty row shows under the titles.
    msGrid->setRowCount(summaries.isEmpty() ? 2 : int(summaries.size()) + 1);
    auto cell = [this](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        // Data cells can be selected but not edited, since edit triggers are off.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Title cells take the button background and lose ItemIsSelectable, so a row selection
        // never covers the titles.
        if (row == 0) {
            item->setBackground(palette().button());
            item->setFlags(Qt::ItemIsEnabled);
        }
        msGrid->setItem(row, column, item);
    };
    cell(0, 0, QStringLiteral("From"));
    cell(0, 1, QStringLiteral("Subject"));
    cell(0, 2, QStringLiteral("Size"));
    for (int i = 0; i < summaries.size(); ++i) {
        cell(i + 1, 0, summaries[i].from);
        cell(i + 1, 1, summaries[i].subject);
        // The raw byte count, with no unit or grouping.
        cell(i + 1, 2, QString::number(summaries[i].size));
    }
    // Puts empty items into the single blank row so that its three cells exist like any other data
    // row.
    if (summaries.isEmpty())
        for (int column = 0; column < 3; ++column)
            cell(1, column, QString());
}

void TmSummaryForm::msHelpButtonClick()
{
    records::showDialogHelp(this);
}

} // namespace mirobel
