/*
 * Builds the common frame of the Calendar window's dialogs. setUpCalendarDialog gives a dialog a
 * fixed-size vertical layout and a border with only the title and close box, then calls
 * addDialogHeading to put a bold heading over a two-pixel lowered bevel at the top of that layout.
 * selectedDay reads the date directly from the Calendar window's month grid.
 */
#include "mirobel/records/calendardialog.h"

#include "mirobel/records/calendarchild.h"
#include "platform/ui/bevelpanel.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace mirobel::records {

namespace {

// The heading's size is set in pixels, not points, so it does not scale with the font's point
// size.
constexpr int HeadingPixels = 11;

} // namespace

QVBoxLayout *setUpCalendarDialog(QDialog *dialog, const char *name, const QString &caption,
                                 const QString &heading)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(dialog);
    addDialogHeading(layout, heading, dialog);
    // A dialog border: the size follows the contents and cannot be changed.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

void addDialogHeading(QVBoxLayout *layout, const QString &heading, QDialog *dialog)
{
    auto *label = new QLabel(heading, dialog);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(HeadingPixels);
    label->setFont(font);
    auto *line = new platform::ui::BevelPanel(dialog);
    line->setBevelOuter(platform::ui::Bevel::Lowered);
    line->setFixedHeight(2);
    layout->addWidget(label);
    layout->addWidget(line);
}

// This needs CalendarForm to exist, because it is dereferenced without a check. It returns the
// month grid's own selection, which is not necessarily the form's SelectedDate field.
QDate selectedDay()
{
    return CalendarForm->SelectorCalendar->selectedDate();
}

} // namespace mirobel::records
