#pragma once

// The date edit: a date typed as text in the short date format, with a button (and Alt+Down)
// that opens a calendar in a small dialog. A date picked there passes the window's accept
// hook, which may refuse it; a typed date is read when the date is asked for.

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace platform::ui {

// The pop-up calendar of a date edit: a title, a row of previous-year, previous-month,
// next-month and next-year buttons around the month's name, the month grid, OK and Cancel.
// Double-clicking a day (or Enter) picks it, as OK does.
class DatePopup : public QDialog
{
    Q_OBJECT
public:
    explicit DatePopup(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(QDate date);
    // Moves the chosen date by months (a month without its day takes its last day).
    void moveMonths(int months);

    // In the order previous year, previous month, next month, next year.
    std::array<QToolButton *, 4> buttons;
    QLabel *monthLabel;
    QCalendarWidget *calendar;
    QPushButton *okButton, *cancelButton;

private:
    void showMonth();
};

class DateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The typed date when the text reads as one, else the last date the edit held (invalid
    // while it holds none: before the first date and after clear()).
    QDate date() const;
    void setDate(QDate date);
    // Empties the edit: it holds no date.
    void clear();
    // The text read as a date; invalid when it reads as none.
    QDate typedDate() const;

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

    // The pop-up's title, and the hints of its four buttons (previous year, previous month,
    // next month, next year).
    void setDialogTitle(const QString &title) { m_title = title; }
    void setButtonHints(const QStringList &hints) { m_hints = hints; }

    // A date picked in the pop-up, before the edit takes it (the hook may change it): false
    // refuses it and the edit keeps its date. Runs inside the error guard; a throw refuses.
    std::function<bool(QDate &date)> onAcceptDate;

    // Opens the pop-up on the edit's date (today while it holds none), modally (through
    // runModal).
    void popUp();

signals:
    // A date was picked in the pop-up, or a typed one was finished.
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
    QDate m_date;
    QString m_title;
    QStringList m_hints;
};

} // namespace platform::ui
