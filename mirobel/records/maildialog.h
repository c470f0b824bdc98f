#pragma once

// What the mail window's four dialogs share: a dialog border with the close box only, centred on
// the screen, the button-face colour, MS Sans Serif of a given pixel height, a fixed client area
// with the controls where the form description puts them, and a help context that F1 and the
// Help button open.

#include <QPoint>
#include <QSize>

class QDialog;
class QPushButton;

namespace mirobel::records {

void setUpMailDialog(QDialog *dialog, const char *name, const char *caption, QSize client,
                     int helpContext, int fontPixels = 10);

// A 75 x 25 button at the position.
QPushButton *dialogButton(QDialog *dialog, const char *name, const char *caption, QPoint at);

// Opens the dialog's help context (its Help button).
void showDialogHelp(const QDialog *dialog);

} // namespace mirobel::records
