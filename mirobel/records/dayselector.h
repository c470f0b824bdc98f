#pragma once

// What the record windows that show one day at a time share (the Calendar and Calls windows):
// the month grid that picks the day, the speed buttons that move it by a month or a year, and
// the day's caption in the program's own English month names.

#include <QDate>
#include <QString>

class QCalendarWidget;
class QToolButton;
class QWidget;

namespace mirobel::records {

// "January" .. "December", whatever the system's language.
QString englishMonthName(int month);

// "March, 9, 2001": the English month name, the day without a leading zero, the year.
QString dayCaption(QDate day);

// The month grid: weeks start on Sunday, no grid lines, no week numbers and no navigation bar
// of its own (the window's buttons move it); it takes the focus for its keyboard moves.
void setUpMonthGrid(QCalendarWidget *grid);

// A flat speed button of the selector with its glyph from the main window's image list and its
// hint, repeating while held: first after 500 ms, then every 100 ms.
QToolButton *makeSelectorButton(const char *name, int glyph, const QString &hint, QWidget *parent);

} // namespace mirobel::records
