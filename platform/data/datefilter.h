#pragma once

// The day filter of the calendar and call tables: the rows of one day.

#include <QDate>
#include <QString>

namespace platform::data {

// "DATE='dd/mm/yyyy'": two-digit day and month, four-digit year, each "/" the system's date
// separator, always in the order day, month, year whatever the system's date order, as the
// filter reads a quoted date.
QString DateFilter(QDate day);

} // namespace platform::data
