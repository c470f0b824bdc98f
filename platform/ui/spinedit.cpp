/*
 * Starts with the whole int range and the value 0, and corrects out-of-range text to the nearest
 * limit.
 */
#include "platform/ui/spinedit.h"

#include <limits>

namespace platform::ui {

SpinEdit::SpinEdit(QWidget *parent) : QSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setValue(0);
    setCorrectionMode(CorrectToNearestValue);
}

} // namespace platform::ui
