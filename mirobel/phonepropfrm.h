#pragma once

// The telephone preferences: the dialer's line prefixes, whether each is dialled, and pulse or
// tone dialing. Filled from the main window's settings fields when made; the main window's
// command copies it back and stores the options when it closes with OK.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mirobel {

class TPropPhoneForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPropPhoneForm(QWidget *owner);

    QLineEdit *cfgPrefOutEdit = nullptr, *cfgPrefCityEdit = nullptr;
    QCheckBox *cfgPhoneUseOutPrefCheckBox = nullptr, *cfgPhoneUseCityPrefCheckBox = nullptr;
    QRadioButton *cfgPulseRadio = nullptr, *cfgToneRadio = nullptr;
    QPushButton *cfgOKButton = nullptr, *cfgCancelButton = nullptr, *cfgHelpButton = nullptr;

    // Fills the controls from the main window's fields.
    void FormCreate();
    void cfgHelpButtonClick();

private:
    void setupUi();
};

extern TPropPhoneForm *PropPhoneForm;

} // namespace mirobel
