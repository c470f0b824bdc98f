// The spin edit keeps its value in range whatever is typed (nothing at all counts as the
// lowest value).
#include "platform/ui/spinedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::SpinEdit;

TEST(SpinEdit, TypedNumbersOutsideTheRangeGoBackToTheNearestBound)
{
    QWidget window;
    auto *spin = new SpinEdit(&window);
    auto *other = new QLineEdit(&window);
    spin->setRange(1, 60);
    spin->setValue(5);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case
    {
        const char *typed;
        int value;
    };
    for (const Case c : {Case{"0", 1}, Case{"75", 7}, Case{"60", 60}, Case{"", 1}}) {
        SCOPED_TRACE(c.typed);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, c.typed);
        other->setFocus();
        EXPECT_EQ(spin->value(), c.value);
    }
    // The arrow keys step, and stop at the bounds.
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 1);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 2);
}
