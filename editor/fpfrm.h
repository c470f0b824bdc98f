#pragma once

// The paragraph dialog: indents, spacing and alignment of the paragraph at the caret, filled
// from it and, when confirmed, applied to it by the main window's Format, Paragraph command.

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace platform::richtext {
class ParaAttributes;
}
namespace platform::ui {
class SpinEdit;
}

namespace editor {

class TFPForm : public QDialog
{
    Q_OBJECT
public:
    TFPForm(const platform::richtext::ParaAttributes &paragraph, QWidget *owner);

    platform::ui::SpinEdit *LeftIndent, *RightIndent, *FirstIndent;
    platform::ui::SpinEdit *SpaceBefore, *SpaceAfter, *LineSpacing;
    QRadioButton *RBALeft, *RBARight, *RBACenter;
    QPushButton *OkBtn, *CancelBtn, *HelpButton;

    void HelpButtonClick();

    // Applies the dialog's values to the paragraph, in the order the dialog lists them.
    void applyTo(platform::richtext::ParaAttributes &paragraph) const;
};

} // namespace editor
