#pragma once

// What the Calendar window's three dialogs share: a dialog border with only the close box,
// a bold heading over a bevel line, and the day chosen in the Calendar window, which their
// dates start from or are checked against.

#include <QDate>
#include <QString>

class QDialog;
class QVBoxLayout;

namespace mirobel::records {

// Sets the dialog's border and caption and gives it its layout, which starts with the heading.
QVBoxLayout *setUpCalendarDialog(QDialog *dialog, const char *name, const QString &caption,
                                 const QString &heading);

// A bold heading over a bevel line, added to the layout of a part of the dialog.
void addDialogHeading(QVBoxLayout *layout, const QString &heading, QDialog *dialog);

// The date of the Calendar window's month selector.
QDate selectedDay();

} // namespace mirobel::records
