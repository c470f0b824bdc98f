/*
 * Converts local date-times to day counts from 1899-12-30, and these to and from 8 little-endian
 * bytes; unreadable or out-of-range values become 0.0.
 */
#include "synchroniser/datevalue.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace synchroniser {

namespace {

constexpr double MsecsPerDay = 86400000.0;
// 0001-01-01 00:00 and 10000-01-01 00:00.
constexpr double FirstDay = -693593.0;
constexpr double EndDay = 2958466.0;

qint64 zeroDay()
{
    return QDate(1899, 12, 30).toJulianDay();
}

} // namespace

double dateTimeValue(const QDateTime &local)
{
    const double days = double(local.date().toJulianDay() - zeroDay());
    const double fraction = local.time().msecsSinceStartOfDay() / MsecsPerDay;
    // Before the zero day the fraction is taken off, not added: 1899-12-28 18:00 gives days -2 and
    // fraction 0.75, so -2.75.
    return days < 0 ? days - fraction : days + fraction;
}

double checkedDateTimeValue(double value)
{
    // The lower bound is one day below FirstDay because times on that first day lie below it:
    // 0001-01-01 12:00 is -693593.5.
    if (!std::isfinite(value) || value <= FirstDay - 1.0 || value >= EndDay)
        return 0.0;
    return value;
}

QByteArray dateTimeBytes(double value)
{
    const auto bits = qToLittleEndian(std::bit_cast<std::uint64_t>(value));
    return QByteArray(reinterpret_cast<const char *>(&bits), sizeof bits);
}

double dateTimeOfBytes(const QByteArray &bytes)
{
    if (bytes.size() != 8)
        return 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, bytes.constData(), sizeof bits);
    return checkedDateTimeValue(std::bit_cast<double>(qFromLittleEndian(bits)));
}

} // namespace synchroniser
