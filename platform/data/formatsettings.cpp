/*
 * Supplies the short date format, its separator and the long time format, and formats and reads
 * dates and times with them. The short date format comes from the system locale unless
 * setShortDateFormat has stored a forced one in a function-local static, which every later call of
 * shortDateFormat, dateSeparator, formatDate and parseDate then sees. parseDate tries the format
 * exactly first, then falls back to reading three numbers in the format's order of day, month and
 * year.
 */
#include "platform/data/formatsettings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace platform::data {

namespace {

// A function-local static exists before its first use; empty means no format is forced.
QString &forcedFormat()
{
    static QString format;
    return format;
}

// Day, month and year read from three numbers in the given order ("dmy", "mdy", "ymd").
QDate dateFromParts(const QString &text, const QString &order)
{
    // Three groups of digits split by '.', '/' or '-', with spaces allowed around them; the middle
    // group has at most two digits and the outer ones up to four, so the year may stand first or
    // last.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[./-]\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    int day = 0, month = 0, year = 0;
    int yearDigits = 0;
    // Each group goes to the part its letter in `order` names; any letter but 'd' or 'm' counts as
    // the year, whose digit count is kept for the century rule below.
    for (int i = 0; i < 3; ++i) {
        const QString part = m.captured(i + 1);
        const int v = part.toInt();
        switch (order.at(i).unicode()) {
        case 'd':
            day = v;
            break;
        case 'm':
            month = v;
            break;
        default:
            year = v;
            yearDigits = int(part.size());
            break;
        }
    }
    // A year of one or two digits gets a century: 49 becomes 2049 and 50 becomes 1950, while
    // three- and four-digit years stay as read. With order "dmy", "5.1.00" gives day 5, month 1,
    // year 2000.
    if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    // An impossible day or month gives an invalid QDate, which callers take as failure.
    return QDate(year, month, day);
}

// Takes the first 'd', 'm' and 'y' in either case, so "M/d/yyyy" gives "mdy"; a format lacking one
// of the three letters falls back to "dmy".
QString orderOf(const QString &format)
{
    QString order;
    for (QChar c : format) {
        const QChar l = c.toLower();
        if ((l == 'd' || l == 'm' || l == 'y') && !order.contains(l))
            order.append(l);
    }
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

} // namespace

QString shortDateFormat()
{
    if (!forcedFormat().isEmpty())
        return forcedFormat();
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Widens a two-digit year, e.g. "dd.MM.yy" to "dd.MM.yyyy"; the replace runs only where "yyyy"
    // is absent, so a four-digit year is not doubled.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

void setShortDateFormat(const QString &format)
{
    forcedFormat() = format;
}

QChar dateSeparator()
{
    // The first punctuation between the fields: spaces and direction marks are not separators
    // (the C locale's "d MMM yyyy" has none, Arabic formats put a mark before each "/").
    for (QChar c : shortDateFormat())
        if ((c.isPunct() || c.isSymbol()) && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('/');
}

QString longTimeFormat()
{
    return QStringLiteral("hh:mm:ss");
}

QString formatDate(QDate date)
{
    return date.isValid() ? date.toString(shortDateFormat()) : QString();
}

QString formatTime(QTime time)
{
    return time.isValid() ? time.toString(longTimeFormat()) : QString();
}

QDate parseDate(const QString &text)
{
    // The exact read comes first, so text written by formatDate reads back with its own format;
    // the number fallback also accepts other separators and two-digit years.
    const QDate exact = QDate::fromString(text.trimmed(), shortDateFormat());
    if (exact.isValid())
        return exact;
    return dateFromParts(text, orderOf(shortDateFormat()));
}

QDate parseDayMonthYear(const QString &text)
{
    return dateFromParts(text, QStringLiteral("dmy"));
}

QTime parseTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    // Seconds default to 0 when absent, since an empty capture gives 0. Fraction digits are padded
    // on the right, so ".5" means 500 ms and ".05" 50 ms. Hours or minutes out of range give an
    // invalid QTime.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, '0').toInt());
}

} // namespace platform::data
