/*
 * Builds the one-day filter text, zero-padding each part, so day 5 becomes 05 and a three-digit
 * year gets a leading zero.
 */
#include "platform/data/datefilter.h"

#include "platform/data/formatsettings.h"

namespace platform::data {

QString DateFilter(QDate day)
{
    const QChar separator = dateSeparator();
    const QLatin1Char zero('0');
    return QStringLiteral("DATE='") + QStringLiteral("%1").arg(day.day(), 2, 10, zero) + separator +
           QStringLiteral("%1").arg(day.month(), 2, 10, zero) + separator +
           QStringLiteral("%1").arg(day.year(), 4, 10, zero) + QLatin1Char('\'');
}

} // namespace platform::data
