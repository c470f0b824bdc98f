/*
 * Builds the hidden form that holds the printed day schedule. makeDayReport supplies the shared
 * day-report layout over the main window's CalendarScheduleTable, and the form then adds a Time
 * column to the header and detail bands.
 */
#include "mirobel/records/schedreport.h"

#include "mirobel/main.h"
#include "mirobel/records/dayreport.h"
#include "platform/ui/report.h"

namespace mirobel {

// Starts null, and the constructor does not set it.
TCSchedreportForm *CSchedreportForm = nullptr;

using namespace records;

namespace {

// Millimetres from the band's left edge.
constexpr double TimeLeft = 0.3;
constexpr double TimeWidth = 18.8;
constexpr double EventLabelLeft = 21.7;
constexpr double SubjectLeft = 21.2;

} // namespace

TCSchedreportForm::TCSchedreportForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
}

void TCSchedreportForm::setupUi()
{
    setObjectName("CSchedreportForm");
    setWindowTitle("CSchedreportForm");
    resize(770, 528);

    // The five names pair in order with day.report, header, detail, footer and pageNumber below.
    // EventLabelLeft and SubjectLeft place the event heading and subject to the right of the time
    // column.
    const DayReport day =
        makeDayReport(this,
                      {"CScheduleQuickRep", "ColumnHeaderBandSch", "DetailBandCSched",
                       "CSchedRepPageFooterBand", "QRSysDataSched"},
                      MainForm->CalendarScheduleTable, QStringLiteral("Schedule"),
                      QStringLiteral("Arial"), EventLabelLeft, SubjectLeft);
    CScheduleQuickRep = day.report;
    DateQRBand = day.title;
    ColumnHeaderBandSch = day.header;
    DetailBandCSched = day.detail;
    CSchedRepPageFooterBand = day.footer;
    QRDBDateText = day.date;
    EventQRLabel = day.eventLabel;
    EventQRExpr = day.eventText;
    QRSysDataSched = day.pageNumber;

    // The Time column starts at 0.3 mm and is 18.8 mm wide, so it ends at 19.1 mm, before the
    // subject at 21.2 mm and the heading at 21.7 mm. autoSize is off so that this width holds.
    TimeQRLabel = dayReportItem(day, ColumnHeaderBandSch, "TimeQRLabel", TimeLeft);
    TimeQRLabel->setCaption(QStringLiteral("Time"));
    TimeQRLabel->autoSize = false;
    TimeQRLabel->width = TimeWidth;
    TimeQRLabel->frameBottom = true;

    // Word wrap keeps a long time inside its 18.8 mm instead of running into the subject.
    TimeQRExpr = dayReportItem(day, DetailBandCSched, "TimeQRExpr", TimeLeft);
    TimeQRExpr->autoSize = false;
    TimeQRExpr->width = TimeWidth;
    TimeQRExpr->wordWrap = true;
    // Ties the time to the TIME field of the same table the report prints.
    showField(TimeQRExpr, MainForm->CalendarScheduleTable, "TIME");
}

} // namespace mirobel
