#pragma once

// The form that holds the printed card of a contact (ContactsQRep); created hidden at start
// and never shown. The card is one A4 page of the current contact of the main window's
// ContactsTable: each field under its bold caption, as the contact's fields read at the moment
// of printing (an edit not yet posted included).

#include <QWidget>

namespace platform::ui {
class Report;
}

namespace mirobel {

class TReportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TReportForm(QWidget *parent = nullptr);

    // --- Components ---
    // The Contacts window's Print runs ContactsQRep->Print().
    platform::ui::Report *ContactsQRep;

private:
    void setupUi();
};

extern TReportForm *ReportForm;

} // namespace mirobel
