#pragma once

// The table choice of the Add data and Clear tables dialogs: a group "Tables" of six boxes in
// the tables' order (contacts, notes, to-do, schedule, calls, mail) and an "all" box under it.
// Checking the all box disables the six, keeping what they hold; a table is chosen when its box
// or the all box is checked.

#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QWidget;

namespace mirobel {

inline constexpr size_t TableCount = 6;

struct TableBoxes
{
    QGroupBox *group = nullptr;
    std::array<QCheckBox *, TableCount> boxes{};
    QCheckBox *all = nullptr;

    // The boxes' names and captions, in the tables' order.
    struct Names
    {
        const char *group;
        std::array<const char *, TableCount> boxes;
        std::array<const char *, TableCount> captions;
        const char *all;
        const char *allCaption;
    };

    // Makes the group, its boxes and the all box, unchecked, on `owner`; the owner places them.
    static TableBoxes make(QWidget *owner, const Names &names);

    // The all box was clicked: each table box enabled while it is unchecked.
    void allClicked() const;
    // The table at `index` (the tables' order) is chosen.
    bool chosen(size_t index) const;
};

} // namespace mirobel
