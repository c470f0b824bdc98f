#pragma once

// The form that holds the printed schedule of the selected day (CScheduleQuickRep); created
// hidden at start and never shown. The report prints the rows of the main window's
// CalendarScheduleTable that the Calendar window shows (the day filter, the grid's order): the
// day as title, then each entry's time and subject.

#include <QWidget>

namespace platform::ui {
class Report;
class ReportBand;
class ReportItem;
} // namespace platform::ui

namespace mirobel {

class TCSchedreportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCSchedreportForm(QWidget *parent = nullptr);

    // --- Components ---
    // The Calendar window's schedule Print runs CScheduleQuickRep->Print().
    platform::ui::Report *CScheduleQuickRep;
    platform::ui::ReportBand *DateQRBand, *ColumnHeaderBandSch, *DetailBandCSched,
        *CSchedRepPageFooterBand;
    platform::ui::ReportItem *QRDBDateText, *TimeQRLabel, *EventQRLabel, *TimeQRExpr, *EventQRExpr,
        *QRSysDataSched;

private:
    void setupUi();
};

extern TCSchedreportForm *CSchedreportForm;

} // namespace mirobel
