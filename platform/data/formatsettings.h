#pragma once

// The system's date and time formats as the class library's format settings give them: the
// short date format (always with a four-digit year), its separator, and the long time format.

#include <QDate>
#include <QString>
#include <QTime>

namespace platform::data {

// Qt format text, e.g. "dd.MM.yyyy" or "M/d/yyyy".
QString shortDateFormat();
// The separator of the short date format's numbers; "/" where it has none (the C locale).
QChar dateSeparator();
QString longTimeFormat(); // "hh:mm:ss"
// Tests and the programs' settings may force the formats; empty restores the system's.
void setShortDateFormat(const QString &format);

QString formatDate(QDate date);
QString formatTime(QTime time);
// Reads a date in the short date format's order of day, month and year, with any of the
// separators ".", "/", "-"; two-digit years fall in 1950..2049. Invalid QDate when it fails.
QDate parseDate(const QString &text);
// Reads "h:mm", "h:mm:ss" or "h:mm:ss.zzz". Invalid QTime when it fails.
QTime parseTime(const QString &text);
// Reads a date always given as day, month, year (the day filter's order).
QDate parseDayMonthYear(const QString &text);

} // namespace platform::data
