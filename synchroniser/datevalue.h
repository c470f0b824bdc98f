#pragma once

// The date-time values the synchroniser keeps: days since 1899-12-30 00:00 local time as a
// double, the fraction being the time of day (for days before that date too: -1.25 is
// 1899-12-29 06:00). Stored as the 8 bytes of the double, least significant first.

#include <QByteArray>
#include <QDateTime>

namespace synchroniser {

double dateTimeValue(const QDateTime &local);

// A value that is not finite or lies outside the years 1 to 9999 counts as 0.0.
double checkedDateTimeValue(double value);

QByteArray dateTimeBytes(double value);
// 8 bytes, least significant first; anything else reads as 0.0.
double dateTimeOfBytes(const QByteArray &bytes);

} // namespace synchroniser
