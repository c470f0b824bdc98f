#pragma once

// The table choice of the Add data and Clear tables dialogs: a group "Tables" of six boxes in
// the tables' order (contacts, notes, to-do, schedule, calls, mail), an "all" box under it and
// the buttons OK, Cancel and Help. Checking the all box disables the six, keeping what they
// hold; a table is chosen when its box or the all box is checked.

#include <QString>

#include <array>
#include <tuple>

class QCheckBox;
class QDialog;
class QGroupBox;
class QPushButton;
class QWidget;

namespace mirobel {

inline constexpr size_t TableCount = 6;

struct TableBoxes
{
    QGroupBox *group = nullptr;
    std::array<QCheckBox *, TableCount> boxes{};
    QCheckBox *all = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr, *help = nullptr;

    // Makes the components on the dialog, named after `prefix` ("CT": "CTGroupBox",
    // "CTContactsCheckBox", ..., "CTAllCheckBox", "CTOKButton"), the boxes unchecked and OK the
    // default button ending the dialog with OK, Cancel with Cancel; lays the dialog out with
    // `left` (if any) beside the choice and the buttons.
    static TableBoxes make(QDialog *dialog, const char *prefix,
                           const std::array<const char *, TableCount> &captions,
                           const char *allCaption, QWidget *left = nullptr);

    // For the dialog's members: the six boxes; the group, the all box and the three buttons.
    auto tables() const { return std::tuple_cat(boxes); }
    auto controls() const { return std::tuple(group, all, ok, cancel, help); }

    // The all box was clicked: each table box enabled while it is unchecked.
    void allClicked() const;
    // The table at `index` (the tables' order) is chosen.
    bool chosen(size_t index) const;
};

} // namespace mirobel
