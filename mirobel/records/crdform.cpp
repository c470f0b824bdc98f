/*
 * Builds the Calendar window's dialog that asks whether a recurring event is deleted alone or with
 * its whole group. The constructor lays out two radio buttons and OK and Cancel under the shared
 * calendar-dialog frame, then runs FormCreate. OK only accepts and Cancel only rejects, so the
 * choice stays in the radio buttons.
 */
#include "mirobel/records/crdform.h"

#include "mirobel/component.h"
#include "mirobel/records/calendardialog.h"
#include "platform/ui/screencentre.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirobel {

TCalendarRepDelForm *CalendarRepDelForm = nullptr;

TCalendarRepDelForm::TCalendarRepDelForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    FormCreate();
}

void TCalendarRepDelForm::setupUi()
{
    QVBoxLayout *layout = records::setUpCalendarDialog(this, "CalendarRepDelForm", "Mirobel",
                                                       "Delete recurring event");
    CRDFSingleRadioButton =
        makeComponent<QRadioButton>("CRDFSingleRadioButton", "Delete &single event", this);
    // Single is preselected, so OK with no change chooses the one event only.
    CRDFSingleRadioButton->setChecked(true);
    CRDFAllRadioButton =
        makeComponent<QRadioButton>("CRDFAllRadioButton", "Delete entire &group", this);
    CRDFOKButton = makeComponent<QPushButton>("CRDFOKButton", "OK", this);
    // Enter presses OK.
    CRDFOKButton->setDefault(true);
    CRDFCancelButton = makeComponent<QPushButton>("CRDFCancelButton", "Cancel", this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CRDFOKButton);
    buttons->addWidget(CRDFCancelButton);
    layout->addWidget(CRDFSingleRadioButton);
    layout->addWidget(CRDFAllRadioButton);
    layout->addLayout(buttons);

    connect(CRDFOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CRDFCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::centreWhenShown(this);
}

void TCalendarRepDelForm::FormCreate()
{
    // The beep sounds when the dialog is built, since the constructor is where FormCreate runs.
    QApplication::beep();
}

} // namespace mirobel
