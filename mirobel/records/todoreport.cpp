/*
 * Builds the hidden form that holds the printed to-do list. It uses the same day-report layout as
 * the schedule, made by makeDayReport over CalendarToDoTable, with no column added.
 */
#include "mirobel/records/todoreport.h"

#include "mirobel/main.h"
#include "mirobel/records/dayreport.h"

namespace mirobel {

TcToDoreportForm *cToDoreportForm = nullptr;

using namespace records;

namespace {

// The heading and the subjects, millimetres from the band's left edge.
constexpr double EventLeft = 0.3;

} // namespace

TcToDoreportForm::TcToDoreportForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
}

void TcToDoreportForm::setupUi()
{
    setObjectName("cToDoreportForm");
    setWindowTitle("cToDoreportForm");
    resize(770, 528);

    // EventLeft goes in for both the heading and the subject, so both start at 0.3 mm at the
    // band's left edge, where the schedule puts its time column.
    const DayReport day = makeDayReport(this,
                                        {"CToDoQuickRep", "ColumnHeaderBandToDo", "DetailBandToDo",
                                         "PageFooterBandToDo", "QRSysDataToDo"},
                                        MainForm->CalendarToDoTable, QStringLiteral("To-do list"),
                                        QStringLiteral("MS Sans Serif"), EventLeft, EventLeft);
    // Copies the layout's parts into the form's members. There is no time label or time expression
    // here.
    CToDoQuickRep = day.report;
    DateQRBand = day.title;
    ColumnHeaderBandToDo = day.header;
    DetailBandToDo = day.detail;
    PageFooterBandToDo = day.footer;
    QRDBDateText = day.date;
    EventQRLabel = day.eventLabel;
    EventQRExpr = day.eventText;
    QRSysDataToDo = day.pageNumber;
}

} // namespace mirobel
