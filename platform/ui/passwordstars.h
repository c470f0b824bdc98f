#pragma once

// Password edits that show '*' for every character, as the system's password boxes do. Qt's
// password mode draws whatever the style answers for the password character, a dot in most
// desktop styles.

class QLineEdit;

namespace platform::ui {

// Puts the edit in password mode with a style of its own that answers '*'.
void showPasswordAsStars(QLineEdit *edit);

} // namespace platform::ui
