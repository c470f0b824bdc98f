#pragma once

// The group-deletion dialog of the Calendar window: a recurring entry is deleted alone or with
// its whole group.

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace mirobel {

class TCalendarRepDelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCalendarRepDelForm(QWidget *owner);

    QRadioButton *CRDFSingleRadioButton, *CRDFAllRadioButton;
    QPushButton *CRDFOKButton, *CRDFCancelButton;

    // The question sound.
    void FormCreate();

private:
    void setupUi();
};

extern TCalendarRepDelForm *CalendarRepDelForm;

} // namespace mirobel
