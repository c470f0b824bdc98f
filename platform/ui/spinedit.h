#pragma once

// A spin edit in the component pack's manner: whole numbers, no limits unless set (the pack's
// 0..0), right-aligned text if asked, and a step that may be more than one. With limits set,
// typed text outside them is put back to the nearest limit when the edit is left, so the value
// is always within them.

#include <QSpinBox>

namespace platform::ui {

class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);
};

} // namespace platform::ui
