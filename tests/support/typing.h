#pragma once

// Typing any text into a widget as key presses that carry it (QTest::keyClicks takes ASCII only).

#include <QString>

class QWidget;

namespace testsupport {

// One key press and release for each character, each carrying the character as its text.
void typeText(QWidget *widget, const QString &text);

} // namespace testsupport
