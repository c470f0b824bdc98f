/*
 * Builds the call statistics dialog: a fixed-size, read-only grid bound to the main window's
 * CallsSource, with Close and Help buttons stacked to its right. The grid shows six columns of the
 * calls table. FormCreate, which the constructor runs after setupUi, widens the last column to
 * fill the grid. Close accepts the dialog, and Help opens context 38, which is also set as the
 * dialog's help context.
 */
#include "mirobel/records/cstatform.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "platform/data/datasource.h"
#include "platform/os/help.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/screencentre.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirobel {

TCallStatForm *CallStatForm = nullptr;

using platform::ui::GridColumn;
using platform::ui::GridOption;

namespace {

constexpr int HelpContext = 38;
// The grid's width in pixels, fixed, so the last column's stretch in FormCreate works against a
// known width.
constexpr int GridWidth = 505;

} // namespace

TCallStatForm::TCallStatForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    FormCreate();
}

void TCallStatForm::setupUi()
{
    setObjectName("CallStatForm");
    setWindowTitle("Statistics");
    // CustomizeWindowHint keeps only the listed hints: a title bar, a system menu and a close
    // button, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    platform::ui::setHelpContext(this, HelpContext);

    CStatDBGrid = makeComponent<platform::ui::DBGrid>("CStatDBGrid", this);
    // The selected row stays highlighted while the grid lacks focus.
    CStatDBGrid->setOptions(GridOption::Titles | GridOption::ColumnResize |
                            GridOption::ColumnLines | GridOption::RowLines | GridOption::RowSelect |
                            GridOption::AlwaysShowSelection | GridOption::CancelOnExit);
    CStatDBGrid->setReadOnly(true);
    CStatDBGrid->setDataSource(MainForm->CallsSource);
    // Date and Time keep the grid's default widths. Abonent's 108 is only a starting width, since
    // FormCreate resizes the last column.
    CStatDBGrid->setColumns({GridColumn("DATE", "Date"), GridColumn("TIME", "Time"),
                             GridColumn("LENGTH", "Length", 80), GridColumn("TYPE", "Type", 80),
                             GridColumn("NUMBER", "Number", 100),
                             GridColumn("AB", "Abonent", 108)});
    CStatDBGrid->setFixedWidth(GridWidth);
    CStatOKButton = makeComponent<QPushButton>("CStatOKButton", "Close", this);
    CStatOKButton->setDefault(true);
    CStatHelpButton = makeComponent<QPushButton>("CStatHelpButton", "Help", this);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CStatOKButton);
    buttons->addWidget(CStatHelpButton);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    // No margin on the left or top, so the grid meets the window's edges; there are 8 pixels on
    // the right and at the bottom.
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(CStatDBGrid);
    layout->addSpacing(8);
    // Stretch factor 1 gives the button column whatever width the fixed-width grid leaves.
    layout->addLayout(buttons, 1);
    // The window's size is fixed, so the width computed in FormCreate never needs redoing.
    setFixedSize(603, 371);

    connect(CStatOKButton, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::connectGuarded(CStatHelpButton, &QPushButton::clicked, this,
                                 &TCallStatForm::CStatHelpButtonClick);
    platform::ui::centreWhenShown(this);
}

// The Abonent column takes what the grid's width leaves beside the other columns and a
// vertical scroll bar.
void TCallStatForm::FormCreate()
{
    // This must run after setupUi has set the columns and fixed the grid's width; the constructor
    // keeps that order.
    CStatDBGrid->stretchLastColumn(MainForm->ScrollBarWidth);
}

void TCallStatForm::CStatHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

} // namespace mirobel
