#include "platform/ui/spinedit.h"

namespace platform::ui {

SpinEdit::SpinEdit(QWidget *parent) : QSpinBox(parent)
{
    setButtonSymbols(UpDownArrows);
    setCorrectionMode(CorrectToNearestValue);
    setKeyboardTracking(false);
}

} // namespace platform::ui
