/*
 * A modal dialog for one paragraph's indents, spacing and alignment. The constructor fills its
 * spin edits and radio buttons from the ParaAttributes it is given. The caller runs the dialog
 * and, once it is accepted, calls applyTo to write the edited values back into a ParaAttributes.
 * When the paragraph is justified, none of the three alignment buttons is checked, and applyTo
 * then leaves the alignment as it was. The dialog and its Help button share help context 71.
 */
#include "editor/fpfrm.h"

#include "platform/os/help.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/screencentre.h"
#include "platform/ui/spinedit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace editor {

using platform::richtext::Alignment;
using platform::richtext::ParaAttributes;
using platform::ui::SpinEdit;

namespace {

// A bold heading over a line, as the dialog's three groups have.
QWidget *heading(const char *text, QWidget *parent)
{
    // Label and sunken line share one row; the line has stretch 1, so it fills whatever width the
    // bold caption leaves.
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 0);
    auto *label = new QLabel(QLatin1String(text), box);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto *line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(label);
    layout->addWidget(line, 1);
    return box;
}

// Each number edit is named for lookup and right-aligned. Its range is set by the caller where it
// matters.
SpinEdit *spinEdit(const char *name, QWidget *parent)
{
    auto *edit = new SpinEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TFPForm::TFPForm(const ParaAttributes &paragraph, QWidget *owner) : QDialog(owner)
{
    setObjectName("FPForm");
    setWindowTitle("Paragraph");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // This is the same context number that HelpButtonClick opens, so the help key and the Help
    // button show one page.
    platform::ui::setHelpContext(this, 71);

    LeftIndent = spinEdit("LeftIndent", this);
    RightIndent = spinEdit("RightIndent", this);
    FirstIndent = spinEdit("FirstIndent", this);
    SpaceBefore = spinEdit("SpaceBefore", this);
    SpaceAfter = spinEdit("SpaceAfter", this);
    LineSpacing = spinEdit("LineSpacing", this);
    // The two spacings and the line spacing cannot go below 0. A line spacing of 0 is what applyTo
    // turns into the single-spacing rule.
    for (SpinEdit *spacing : {SpaceBefore, SpaceAfter, LineSpacing})
        spacing->setRange(0, std::numeric_limits<int>::max());
    // The arrows change the line spacing by 5 at a time.
    LineSpacing->setSingleStep(5);
    RBALeft = new QRadioButton("L&eft", this);
    RBALeft->setObjectName("RBALeft");
    RBARight = new QRadioButton("R&ight", this);
    RBARight->setObjectName("RBARight");
    RBACenter = new QRadioButton("&Center", this);
    RBACenter->setObjectName("RBACenter");

    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    // Enter accepts the dialog.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpButton = new QPushButton("Help", this);
    HelpButton->setObjectName("HelpButton");
    // Only OK accepts. The caller applies the values only after an accepted run, so Cancel and
    // closing the window change nothing.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::connectGuarded(HelpButton, &QPushButton::clicked, this,
                                 &TFPForm::HelpButtonClick);

    auto *grid = new QGridLayout;
    // Each label is the buddy of its edit, so a label's Alt key moves focus to the edit beside it.
    auto row = [&](int r, const char *caption, QWidget *edit) {
        auto *label = new QLabel(QLatin1String(caption), this);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    grid->addWidget(heading("Indentation", this), 0, 0, 1, 2);
    row(1, "&Left", LeftIndent);
    row(2, "&Right", RightIndent);
    row(3, "&First line", FirstIndent);
    grid->addWidget(heading("Spacing", this), 4, 0, 1, 2);
    row(5, "Space &before", SpaceBefore);
    row(6, "Space &after", SpaceAfter);
    row(7, "Line &spacing", LineSpacing);
    grid->addWidget(heading("Alignment", this), 8, 0, 1, 2);
    auto *alignments = new QHBoxLayout;
    alignments->addWidget(RBALeft);
    alignments->addWidget(RBARight);
    alignments->addWidget(RBACenter);
    grid->addLayout(alignments, 9, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(306, 293);
    // The fixed size is set before centring, so the dialog is centred by the size it will show
    // with.
    platform::ui::centreWhenShown(this);

    // The values are loaded after the ranges and layout are set. The alignment switch checks at
    // most one radio button, and in the group of three, checking one clears the others.
    LeftIndent->setValue(paragraph.leftIndent());
    RightIndent->setValue(paragraph.rightIndent());
    FirstIndent->setValue(paragraph.firstIndent());
    switch (paragraph.alignment()) {
    case Alignment::Left:
        RBALeft->setChecked(true);
        break;
    case Alignment::Right:
        RBARight->setChecked(true);
        break;
    case Alignment::Center:
        RBACenter->setChecked(true);
        break;
    case Alignment::Justify: // none checked: the alignment stays
        break;
    }
    SpaceBefore->setValue(paragraph.spaceBefore());
    SpaceAfter->setValue(paragraph.spaceAfter());
    LineSpacing->setValue(paragraph.lineSpacing());
}

void TFPForm::HelpButtonClick()
{
    platform::os::help::showContext(71);
}

// Indents and spacings are written back as entered. The alignment is set only when a radio button
// is checked.
void TFPForm::applyTo(ParaAttributes &paragraph) const
{
    paragraph.setLeftIndent(LeftIndent->value());
    paragraph.setRightIndent(RightIndent->value());
    paragraph.setFirstIndent(FirstIndent->value());
    if (RBALeft->isChecked())
        paragraph.setAlignment(Alignment::Left);
    else if (RBARight->isChecked())
        paragraph.setAlignment(Alignment::Right);
    else if (RBACenter->isChecked())
        paragraph.setAlignment(Alignment::Center);
    paragraph.setSpaceBefore(SpaceBefore->value());
    paragraph.setSpaceAfter(SpaceAfter->value());
    // A positive value becomes an at-least rule with that value; for example, 12 gives at least
    // 12. A value of 0 gives single spacing, and 0 is still passed as the spacing.
    paragraph.setLineSpacingRule(LineSpacing->value() > 0
                                     ? ParaAttributes::LineSpacingRule::AtLeast
                                     : ParaAttributes::LineSpacingRule::Single);
    paragraph.setLineSpacing(LineSpacing->value());
}

} // namespace editor
