#include "mirobel/records/calendardialog.h"

#include "mirobel/records/calendarchild.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace mirobel::records {

namespace {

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
    auto *label = new QLabel(heading, dialog);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(HeadingPixels);
    label->setFont(font);
    auto *line = new QFrame(dialog);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(label);
    layout->addWidget(line);
    // A dialog border: the size follows the contents and cannot be changed.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

QDate selectedDay()
{
    return CalendarForm->SelectorCalendar->selectedDate();
}

} // namespace mirobel::records
