#pragma once

// F1 opens the help context of the window it is pressed in: the nearest widget, from the one
// with the focus up to its window, whose "HelpContext" property is set (a positive number).
// Installed once for the application; keys in a window without a context do nothing.

#include <QObject>

class QWidget;

namespace platform::ui {

// The help context a window or control carries; 0 for none.
void setHelpContext(QWidget *widget, int context);
int helpContextOf(const QWidget *widget);

// Makes F1 open the context of the widget it is pressed in; installing it twice is harmless.
void installHelpKey();

} // namespace platform::ui
