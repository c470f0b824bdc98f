#pragma once

// A limit on what the user types into a line edit, as a Windows edit's text limit works: typing
// or pasting cannot make the text longer than the limit, while a longer text that the program
// puts in is shown and kept whole and can still be shortened. QLineEdit's maximum length is no
// use for this: it cuts the program's own text too.

class QLineEdit;

namespace platform::ui {

// Typing and pasting into the edit stop at maxChars characters.
void limitTyping(QLineEdit *edit, int maxChars);

} // namespace platform::ui
