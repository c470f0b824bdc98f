/*
 * Gives the one-day windows their shared selector pieces: month names that ignore the system
 * locale, the day caption built from them, the month grid's look and keyboard focus, and speed
 * buttons that repeat while held.
 */
#include "mirobel/records/dayselector.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "platform/ui/imagelist.h"

#include <QCalendarWidget>
#include <QToolButton>

namespace mirobel::records {

namespace {

constexpr const char *MonthNames[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

constexpr int FirstRepeatMs = 500;
constexpr int RepeatMs = 100;

} // namespace

QString englishMonthName(int month)
{
    // Month 3 reads MonthNames[2], "March"; 0, 13 or any other month outside 1..12 gives an empty
    // string.
    return month >= 1 && month <= 12 ? QLatin1String(MonthNames[month - 1]) : QString();
}

QString dayCaption(QDate day)
{
    // The year is padded to four digits with zeros, so year 987 shows as "0987"; the day is not
    // padded.
    return QStringLiteral("%1, %2, %3")
        .arg(englishMonthName(day.month()))
        .arg(day.day())
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

void setUpMonthGrid(QCalendarWidget *grid)
{
    grid->setFirstDayOfWeek(Qt::Sunday);
    grid->setGridVisible(false);
    grid->setNavigationBarVisible(false);
    grid->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    grid->setFocusPolicy(Qt::StrongFocus);
}

QToolButton *makeSelectorButton(const char *name, int glyph, const QString &hint, QWidget *parent)
{
    auto *button = makeComponent<QToolButton>(name, parent);
    button->setIcon(MainForm->GlyphsImageList->icon(glyph));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(FirstRepeatMs);
    button->setAutoRepeatInterval(RepeatMs);
    return button;
}

} // namespace mirobel::records
