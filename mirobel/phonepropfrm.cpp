/*
 * Builds the phone dialer properties dialog, which edits the main window's dialing settings: the
 * local and long-distance prefixes, whether each prefix is used, and pulse or tone dialing. The
 * constructor makes the widgets and then loads them from the main window's fields. The main
 * window's command shows the dialog modally through showModalForm, and on OK copies the widgets
 * back into those fields and saves them. The Help button opens context help.
 */
#include "mirobel/phonepropfrm.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "platform/os/help.h"
#include "platform/ui/guard.h"
#include "platform/ui/screencentre.h"
#include "platform/ui/typinglimit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirobel {

// Set by createForm and nulled by freeForm, both through showModalForm, so it points at a dialog
// only while one is shown.
TPropPhoneForm *PropPhoneForm = nullptr;

using platform::ui::connectGuarded;

namespace {

// Longest prefix that limitTyping lets either edit take while typing.
constexpr int PrefixLength = 3;
constexpr int HelpContext = 12;

} // namespace

TPropPhoneForm::TPropPhoneForm(QWidget *owner) : QDialog(owner)
{
    // setupUi must run first, because FormCreate writes into the widgets it makes.
    setupUi();
    FormCreate();
}

void TPropPhoneForm::setupUi()
{
    setObjectName("PropPhoneForm");
    setWindowTitle("Phone dialer properties");
    // A dialog border with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // Made in the tab order.
    auto *prefixes = new QGroupBox("Line prefixes", this);
    cfgPrefOutEdit = makeComponent<QLineEdit>("cfgPrefOutEdit", prefixes);
    cfgPrefCityEdit = makeComponent<QLineEdit>("cfgPrefCityEdit", prefixes);
    cfgPhoneUseOutPrefCheckBox =
        makeComponent<QCheckBox>("cfgPhoneUseOutPrefCheckBox", "Use l&ocal prefix", prefixes);
    cfgPhoneUseCityPrefCheckBox = makeComponent<QCheckBox>("cfgPhoneUseCityPrefCheckBox",
                                                           "Use lon&g-distance prefix", prefixes);
    auto *mode = new QGroupBox("Dialing mode", this);
    cfgPulseRadio = makeComponent<QRadioButton>("cfgPulseRadio", "&Pulse", mode);
    cfgToneRadio = makeComponent<QRadioButton>("cfgToneRadio", "&Tone", mode);
    cfgOKButton = makeComponent<QPushButton>("cfgOKButton", "OK", this);
    cfgCancelButton = makeComponent<QPushButton>("cfgCancelButton", "Cancel", this);
    cfgHelpButton = makeComponent<QPushButton>("cfgHelpButton", "Help", this);

    for (QLineEdit *prefix : {cfgPrefOutEdit, cfgPrefCityEdit}) {
        platform::ui::limitTyping(prefix, PrefixLength);
        // The edit is sized for five '0' glyphs plus 12 pixels, which is roomier than the
        // three-character limit; for example, a 7-pixel '0' gives 35 + 12 = 47 pixels.
        prefix->setFixedWidth(prefix->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                              12);
    }
    // Enter in the dialog presses OK, which accepts it.
    cfgOKButton->setDefault(true);

    auto *outLabel = new QLabel("&local", prefixes);
    outLabel->setBuddy(cfgPrefOutEdit);
    auto *cityLabel = new QLabel("long-&distance", prefixes);
    cityLabel->setBuddy(cfgPrefCityEdit);
    auto *prefixGrid = new QGridLayout(prefixes);
    prefixGrid->addWidget(outLabel, 0, 0);
    prefixGrid->addWidget(cfgPrefOutEdit, 0, 1);
    prefixGrid->addWidget(cityLabel, 0, 2);
    prefixGrid->addWidget(cfgPrefCityEdit, 0, 3);
    // The checkboxes span all four columns, and the stretch in column 4 keeps the labels and edits
    // packed to the left.
    prefixGrid->addWidget(cfgPhoneUseOutPrefCheckBox, 1, 0, 1, 4);
    prefixGrid->addWidget(cfgPhoneUseCityPrefCheckBox, 2, 0, 1, 4);
    prefixGrid->setColumnStretch(4, 1);

    auto *modeRow = new QHBoxLayout(mode);
    modeRow->addWidget(cfgPulseRadio);
    modeRow->addWidget(cfgToneRadio);
    modeRow->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cfgOKButton);
    buttons->addWidget(cfgCancelButton);
    buttons->addWidget(cfgHelpButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prefixes);
    layout->addWidget(mode);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    // Tab moves through the prefixes, the checkboxes, the dialing mode and then the buttons, in
    // the order the widgets were made.
    setTabOrder(cfgPrefOutEdit, cfgPrefCityEdit);
    setTabOrder(cfgPrefCityEdit, cfgPhoneUseOutPrefCheckBox);
    setTabOrder(cfgPhoneUseOutPrefCheckBox, cfgPhoneUseCityPrefCheckBox);
    setTabOrder(cfgPhoneUseCityPrefCheckBox, cfgPulseRadio);
    setTabOrder(cfgPulseRadio, cfgToneRadio);
    setTabOrder(cfgToneRadio, cfgOKButton);
    setTabOrder(cfgOKButton, cfgCancelButton);
    setTabOrder(cfgCancelButton, cfgHelpButton);

    connect(cfgOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cfgCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(cfgHelpButton, &QPushButton::clicked, this, &TPropPhoneForm::cfgHelpButtonClick);

    platform::ui::centreWhenShown(this);
}

void TPropPhoneForm::FormCreate()
{
    cfgPrefCityEdit->setText(MainForm->CityPrefics);
    cfgPrefOutEdit->setText(MainForm->OutPrefics);
    cfgPhoneUseCityPrefCheckBox->setChecked(MainForm->UseCityPrefics);
    cfgPhoneUseOutPrefCheckBox->setChecked(MainForm->UseOutPrefics);
    // Both radios are set from PulseDial, so exactly one of them starts checked.
    cfgToneRadio->setChecked(!MainForm->PulseDial);
    cfgPulseRadio->setChecked(MainForm->PulseDial);
}

void TPropPhoneForm::cfgHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

// The main window's command: the dialog lives while it is shown; OK stores its values at once.
void TMainForm::MMPhonePropItemClick()
{
    // The lambda runs only when the dialog is accepted, and before it is freed, so the widgets are
    // still valid to read. Cancel or the close box leaves every field unchanged.
    showModalForm(PropPhoneForm, this, [this](const TPropPhoneForm *f) {
        CityPrefics = f->cfgPrefCityEdit->text();
        OutPrefics = f->cfgPrefOutEdit->text();
        UseCityPrefics = f->cfgPhoneUseCityPrefCheckBox->isChecked();
        UseOutPrefics = f->cfgPhoneUseOutPrefCheckBox->isChecked();
        // Tone is stored only as PulseDial being false, so the tone radio is not read.
        PulseDial = f->cfgPulseRadio->isChecked();
        // The accepted values are saved at once, not when the program ends.
        SaveOptions();
    });
}

} // namespace mirobel
