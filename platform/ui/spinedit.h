#pragma once

// The spin edit: a whole number between a minimum and a maximum, typed or stepped with its
// up and down buttons (and the arrow keys). Typed text outside the range is put back to the
// nearest bound when the edit is left, so its value is always in range.

#include <QSpinBox>

namespace platform::ui {

class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);
};

} // namespace platform::ui
