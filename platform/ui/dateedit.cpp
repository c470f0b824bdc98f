/*
 * Builds the date edit and its calendar pop-up. DateEdit keeps a line edit for the typed text and
 * m_date, the last date it held, and date() prefers the typed text whenever it parses. The button
 * or Alt+Down runs popUp. popUp places a DatePopup under the edit and runs it through runModal. It
 * then passes the picked date to onAcceptDate inside guard and takes it with setDate. DatePopup
 * keeps its month label in step with the calendar's page through showMonth, and its four step
 * buttons move the selected date by whole months through setDate.
 */
#include "platform/ui/dateedit.h"

#include "platform/data/formatsettings.h"
#include "platform/ui/guard.h"
#include "platform/ui/modalrunner.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace platform::ui {

namespace {

// One navigation button of the pop-up: its object name, its caption and how many months it moves
// the date.
struct Step
{
    const char *name;
    const char *symbol;
    int months;
};

// The constructor indexes this table by each button's position in buttons, so both hold four
// entries in the same order.
constexpr Step Steps[] = {
    {"PrevYearButton", "\u00AB", -12},
    {"PrevMonthButton", "\u2039", -1},
    {"NextMonthButton", "\u203A", 1},
    {"NextYearButton", "\u00BB", 12},
};

} // namespace

DatePopup::DatePopup(QWidget *parent) : QDialog(parent)
{
    setObjectName("DatePopup");
    // A title bar with only a close box, and no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *navigation = new QHBoxLayout;
    monthLabel = new QLabel(this);
    monthLabel->setObjectName("MonthLabel");
    monthLabel->setAlignment(Qt::AlignCenter);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(Steps[i].name));
        button->setText(QString::fromUtf8(Steps[i].symbol));
        button->setAutoRaise(true);
        // Holding a button down keeps stepping months or years.
        button->setAutoRepeat(true);
        // Copied out of the table so that the lambda captures a plain int.
        const int months = Steps[i].months;
        connect(button, &QToolButton::clicked, this, [this, months] { moveMonths(months); });
        buttons[i] = button;
        // Adding the label before the third button puts it between the previous-month and
        // next-month buttons.
        if (i == 2)
            navigation->addWidget(monthLabel, 1);
        navigation->addWidget(button);
    }

    calendar = new QCalendarWidget(this);
    calendar->setObjectName("Calendar");
    // The calendar's own navigation bar is hidden, and the step buttons with monthLabel take its
    // place.
    calendar->setNavigationBarVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Any page change, including setCurrentPage in setDate, refreshes the label.
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &DatePopup::showMonth);
    // activated fires on a double-click or Enter on a day, and closes the dialog as accepted.
    connect(calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName("OKButton");
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName("CancelButton");
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *answers = new QHBoxLayout;
    answers->addStretch();
    answers->addWidget(okButton);
    answers->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(navigation);
    layout->addWidget(calendar);
    layout->addLayout(answers);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Filled here once, because currentPageChanged only fires on a later page change.
    showMonth();
}

QDate DatePopup::date() const
{
    return calendar->selectedDate();
}

void DatePopup::setDate(QDate date)
{
    calendar->setSelectedDate(date);
    // Turns the page to the date's month, so a date outside the shown month comes into view.
    calendar->setCurrentPage(date.year(), date.month());
    showMonth();
}

void DatePopup::moveMonths(int months)
{
    // QDate::addMonths takes the last day of a shorter month, so 31 January plus 1 gives 28 or 29
    // February. The result goes through setDate, so the page and the label follow.
    setDate(date().addMonths(months));
}

void DatePopup::showMonth()
{
    // A default-constructed QLocale, so the month's name follows the application's default locale.
    const QLocale locale;
    monthLabel->setText(
        QStringLiteral("%1 %2").arg(locale.standaloneMonthName(calendar->monthShown()),
                                    QString::number(calendar->yearShown())));
}

DateEdit::DateEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("DateText");
    // The edit's keys pass through eventFilter first, which catches Alt+Down.
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setObjectName("PopUpButton");
    m_button->setText(QStringLiteral("\u25BE"));
    // The button never takes focus, so clicking it leaves the focus in the text.
    m_button->setFocusPolicy(Qt::NoFocus);
    // Focus given to the DateEdit goes to the line edit.
    setFocusProxy(m_edit);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // popUp runs inside guard, as it does on the Alt+Down path in eventFilter.
    connect(m_button, &QToolButton::clicked, this, [this] { guard([this] { popUp(); }); });
    // A typed date that reads becomes the one the edit holds.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // A text that doesn't parse, or one that gives the same date, leaves m_date alone and
        // emits nothing, and the text stays as typed.
        const QDate typed = typedDate();
        if (typed.isValid() && typed != m_date) {
            m_date = typed;
            emit dateChanged(m_date);
        }
    });
}

QDate DateEdit::typedDate() const
{
    // Parsing is left to data::parseDate, and an invalid QDate means the text reads as no date.
    return data::parseDate(m_edit->text());
}

QDate DateEdit::date() const
{
    const QDate typed = typedDate();
    // A text that doesn't parse falls back to m_date, which is invalid after clear() and before
    // the first date.
    return typed.isValid() ? typed : m_date;
}

void DateEdit::setDate(QDate date)
{
    // An invalid date changes neither the text nor m_date; clear() is the way to empty the edit.
    if (!date.isValid())
        return;
    // The text is rewritten even for the same date, so a half-typed text gives way to the
    // formatted one. dateChanged fires only when m_date really changes.
    m_edit->setText(data::formatDate(date));
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(date);
}

void DateEdit::clear()
{
    m_edit->clear();
    // Clearing emits no dateChanged.
    m_date = QDate();
}

void DateEdit::popUp()
{
    // Held by unique_ptr, so the dialog is destroyed whenever popUp returns, the early return on
    // cancel included.
    const auto popup = std::make_unique<DatePopup>(this);
    popup->setWindowTitle(m_title);
    // Hints beyond the four buttons are ignored, and a shorter list leaves the later buttons
    // without a hint.
    for (qsizetype i = 0; i < m_hints.size() && i < qsizetype(popup->buttons.size()); ++i)
        popup->buttons[size_t(i)]->setToolTip(m_hints[i]);
    // When neither the text nor m_date gives a date, the calendar opens on today.
    popup->setDate(date().isValid() ? date() : QDate::currentDate());
    // Under the edit, as a drop-down, inside the screen.
    popup->adjustSize();
    // The default place is the edit's bottom-left corner, in screen coordinates.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // The x is clamped so the right edge stays on the screen, and the max lets a pop-up wider
        // than the screen start at the left edge. For example, with room 0..1919 and a pop-up 300
        // pixels wide, x is held within 0..1619.
        at.setX(
            std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup->width())));
        // When there is too little room below, the pop-up flips above the edit with its bottom at
        // the edit's top, but never above the screen's top.
        if (at.y() + popup->height() > room.bottom())
            at.setY(std::max(room.top(), mapToGlobal(QPoint(0, 0)).y() - popup->height()));
    }
    popup->move(at);
    // Anything but OK or an activated day, closing the window included, leaves the edit as it is.
    if (runModal(popup.get()) != QDialog::Accepted)
        return;
    QDate picked = popup->date();
    // With no hook the picked date is taken. With a hook its answer decides, and a guard that
    // reports failure counts as a refusal.
    bool accepted = !onAcceptDate;
    if (onAcceptDate && !guard([&] { accepted = onAcceptDate(picked); }))
        accepted = false;
    // The hook may have changed picked, and setDate emits dateChanged only if the result differs
    // from m_date.
    if (accepted)
        setDate(picked);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Alt alone with Down counts; other combinations reach the line edit.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            guard([this] { popUp(); });
            // Returning true eats the key, so the line edit never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::ui
