#pragma once

// What the printed schedule and to-do list of the selected day share: a report on one of the
// calendar tables as the Calendar window shows it (the day's rows in the grid's order), with the
// day as its title, the "Event" column and the page number at the bottom right.

#include <QString>

class QObject;

namespace platform::data {
class ClientDataSet;
}
namespace platform::ui {
class Report;
class ReportBand;
class ReportItem;
} // namespace platform::ui

namespace mirobel::records {

// The names the two layouts give their bands and items.
struct DayReportNames
{
    const char *report, *header, *detail, *footer, *pageNumber;
};

struct DayReport
{
    platform::ui::Report *report;
    platform::ui::ReportBand *title, *header, *detail, *footer;
    platform::ui::ReportItem *date, *eventLabel, *eventText, *pageNumber;
};

// Every band 5.8 mm high and every item in `fontFamily` of 8 points. The report first settles
// a pending edit of the table, then prints its view row by row; a day without rows prints
// nothing. The "Event" heading and the subjects stand at `eventLeft` and `subjectLeft`.
DayReport makeDayReport(QObject *form, const DayReportNames &names,
                        platform::data::ClientDataSet *table, const QString &title,
                        const QString &fontFamily, double eventLeft, double subjectLeft);

// An item of a day report at `left` millimetres, 1 mm below its band's top, in the report's
// font.
platform::ui::ReportItem *dayReportItem(const DayReport &day, platform::ui::ReportBand *band,
                                        const char *name, double left);

// Makes the item print the field's display text in the row of the table's view that is being
// printed.
void showField(platform::ui::ReportItem *item, const platform::data::ClientDataSet *table,
               const char *field);

} // namespace mirobel::records
