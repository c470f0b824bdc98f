#pragma once

// The form that holds the printed to-do list of the selected day (CToDoQuickRep); created
// hidden at start and never shown. The report prints the rows of the main window's
// CalendarToDoTable that the Calendar window shows (the day filter, the grid's order): the day
// as title, then each entry's subject.

#include <QWidget>

namespace platform::ui {
class Report;
class ReportBand;
class ReportItem;
} // namespace platform::ui

namespace mirobel {

class TcToDoreportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TcToDoreportForm(QWidget *parent = nullptr);

    // --- Components ---
    // The Calendar window's to-do Print runs CToDoQuickRep->Print().
    platform::ui::Report *CToDoQuickRep;
    platform::ui::ReportBand *DateQRBand, *ColumnHeaderBandToDo, *DetailBandToDo,
        *PageFooterBandToDo;
    platform::ui::ReportItem *QRDBDateText, *EventQRLabel, *EventQRExpr, *QRSysDataToDo;

private:
    void setupUi();
};

extern TcToDoreportForm *cToDoreportForm;

} // namespace mirobel
