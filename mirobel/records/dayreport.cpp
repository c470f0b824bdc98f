/*
 * Builds the one-day calendar report for a form. It has a title band with the day's date, a column
 * header reading Event, a detail band with each row's SUBJECT, and a page footer with the page
 * number. makeDayReport creates the report and its bands as children of the given form and returns
 * their pointers in a DayReport. dayReportItem places an item, and showField binds the item's text
 * to a table column by index. The date item is made first because every later item copies its
 * font.
 */
#include "mirobel/records/dayreport.h"

#include "platform/data/clientdataset.h"
#include "platform/ui/report.h"

namespace mirobel::records {

using platform::ui::BandKind;
using platform::ui::ItemAlignment;
using platform::ui::Report;
using platform::ui::ReportBand;
using platform::ui::ReportItem;
using platform::ui::ReportPosition;

namespace {

constexpr double BandHeight = 5.8; // 22 pixels at design
constexpr double ItemTop = 1;
constexpr int FontPoints = 8;

} // namespace

ReportItem *dayReportItem(const DayReport &day, ReportBand *band, const char *name, double left)
{
    auto *item = new ReportItem(QLatin1String(name), band);
    item->left = left;
    item->top = ItemTop;
    // An item made before day.date exists would get the default font; makeDayReport sets date
    // before any call here.
    item->font = day.date ? day.date->font : QFont();
    return item;
}

void showField(ReportItem *item, const platform::data::ClientDataSet *table, const char *field)
{
    // The column index is looked up once, at build time, so each printed row only indexes into the
    // table.
    const int index = table->fieldByName(QLatin1String(field))->index();
    // The lambda keeps the raw table pointer, so the table must outlive the report.
    item->text = [table, index](const ReportPosition &at) {
        // Reads the row being printed rather than the table's current row, so printing moves no
        // cursor.
        return table->displayTextAt(at.row, index);
    };
}

DayReport makeDayReport(QObject *form, const DayReportNames &names,
                        platform::data::ClientDataSet *table, const QString &title,
                        const QString &fontFamily, double eventLeft, double subjectLeft)
{
    DayReport day{};
    day.report = new Report(QLatin1String(names.report), form);
    day.report->title = title;
    // As walking the table from its first row would: a changed row is posted, an untouched new
    // one dropped. The cursor stays where it is.
    day.report->beforePrint = [table] { table->checkBrowseMode(); };
    // The detail band repeats once per record counted in the table's current view.
    day.report->rowCount = [table] { return table->recordCount(); };

    day.title =
        new ReportBand(QStringLiteral("DateQRBand"), BandKind::Title, BandHeight, day.report);
    day.header =
        new ReportBand(QLatin1String(names.header), BandKind::ColumnHeader, BandHeight, day.report);
    day.detail =
        new ReportBand(QLatin1String(names.detail), BandKind::Detail, BandHeight, day.report);
    day.footer =
        new ReportBand(QLatin1String(names.footer), BandKind::PageFooter, BandHeight, day.report);

    QFont font(fontFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(FontPoints);
    day.date = new ReportItem(QStringLiteral("QRDBDateText"), day.title);
    day.date->top = ItemTop;
    day.date->font = font;
    // Centred across the band's width rather than placed from its own left.
    day.date->alignToBand = true;
    day.date->alignment = ItemAlignment::Center;
    showField(day.date, table, "DATE"); // the first row's: the selected day

    day.eventLabel = dayReportItem(day, day.header, "EventQRLabel", eventLeft);
    day.eventLabel->setCaption(QStringLiteral("Event"));
    // Underlines the Event caption.
    day.eventLabel->frameBottom = true;

    day.eventText = dayReportItem(day, day.detail, "EventQRExpr", subjectLeft);
    day.eventText->wordWrap = true;
    showField(day.eventText, table, "SUBJECT");

    day.pageNumber = dayReportItem(day, day.footer, names.pageNumber, 0);
    // With alignToBand and right alignment, the number sits at the band's right edge whatever its
    // left of 0.
    day.pageNumber->alignToBand = true;
    day.pageNumber->alignment = ItemAlignment::Right;
    // Gives "Page 1", "Page 2" and so on, from the page being printed.
    day.pageNumber->text = [](const ReportPosition &at) {
        return QStringLiteral("Page ") + QString::number(at.page);
    };
    return day;
}

} // namespace mirobel::records
