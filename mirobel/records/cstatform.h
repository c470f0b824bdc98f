#pragma once

// The call statistics: a read-only list of the calls that the Calls window's statistics
// command left in the calls table's view (every call with one party or one number), in the
// table's current order, with their dates.

#include <QDialog>

class QPushButton;

namespace platform::ui {
class DBGrid;
}

namespace mirobel {

class TCallStatForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCallStatForm(QWidget *owner);

    platform::ui::DBGrid *CStatDBGrid;
    QPushButton *CStatOKButton, *CStatHelpButton;

    // Stretches the last column.
    void FormCreate();
    void CStatHelpButtonClick();

private:
    void setupUi();
};

extern TCallStatForm *CallStatForm;

} // namespace mirobel
