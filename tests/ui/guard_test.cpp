/*
 * Checks that guard runs a handler once, returns true when it finishes and false when it throws,
 * and shows what was thrown in a message box. That box carries the application's title, a stop
 * icon and only an OK button. connectGuarded is checked to give slots the same treatment. The
 * fixture's MessageBoxRecorder captures every box instead of showing it. The fixture also sets the
 * global title for each test and puts it back afterwards. Exceptions that are not std::exception
 * get the text of unknownErrorText().
 */
#include "platform/ui/guard.h"

#include "platform/ui/messagebox.h"
#include "tests/support/messagerecorder.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform::ui;
using testsupport::MessageBoxRecorder;

namespace {

// Not derived from std::exception, so it has no what() text and must fall back to the
// unknown-error text.
struct ForeignError
{};

class TitledTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved so TearDown can restore the global title; otherwise "Mirobel" would leak into
        // other tests.
        m_title = Application().Title;
        Application().Title = "Mirobel";
    }
    void TearDown() override { Application().Title = m_title; }

    // single() requires exactly one recorded box, so a second box or none fails here.
    void expectDefaultErrorBox(const QString &text)
    {
        const auto &box = recorder.single();
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.title, "Mirobel");
        EXPECT_EQ(box.icon, MessageIcon::Stop);
        EXPECT_EQ(box.buttons, QList<int>{IDOK});
    }

    MessageBoxRecorder recorder;

private:
    QString m_title;
};

class Form : public QObject
{
public:
    QString seen;
    // Takes the QString that textChanged carries, so connectGuarded must pass the signal's
    // argument through. It records the argument before throwing, which proves the slot ran.
    void NameEditChange(const QString &text)
    {
        seen = text;
        throw std::invalid_argument("Index 'INDEX_X' not found");
    }
    // Takes no arguments although clicked carries a bool, so connectGuarded must also accept slots
    // that ignore the signal's arguments.
    void ExitClick() { throw ForeignError{}; }
};

} // namespace

TEST_F(TitledTest, StdExceptionShowsItsTextWithTitleAndStopIcon)
{
    bool after = false;
    EXPECT_FALSE(guard([&] {
        throw std::runtime_error("Cannot open file /base/Data/contacts.dat");
        // Unreachable; after staying false shows that guard does not resume the handler after the
        // throw.
        after = true;
    }));
    EXPECT_FALSE(after);
    expectDefaultErrorBox("Cannot open file /base/Data/contacts.dat");
}

TEST_F(TitledTest, ForeignExceptionsAreCaughtToo)
{
    EXPECT_FALSE(guard([] { throw ForeignError{}; }));
    // An int is thrown to check that any type is caught, not only class types.
    EXPECT_FALSE(guard([] { throw 42; }));
    ASSERT_EQ(recorder.boxes().size(), 2u);
    for (const auto &box : recorder.boxes()) {
        EXPECT_EQ(box.text, unknownErrorText());
        EXPECT_EQ(box.title, "Mirobel");
        EXPECT_EQ(box.icon, MessageIcon::Stop);
    }
}

TEST_F(TitledTest, HandlerThatSucceedsShowsNothing)
{
    int runs = 0;
    EXPECT_TRUE(guard([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(recorder.boxes().empty());
}

TEST_F(TitledTest, TitleIsReadWhenTheErrorIsShown)
{
    // Set after SetUp, so a box titled "Penvora" shows the title is read when the error is shown,
    // not captured earlier.
    Application().Title = "Penvora";
    guard([] { throw std::runtime_error("Unable"); });
    EXPECT_EQ(recorder.single().title, "Penvora");
}

TEST_F(TitledTest, GuardedLambdaSlotKeepsTheErrorOutOfTheSignal)
{
    QPushButton button;
    int clicks = 0;
    connectGuarded(&button, &QPushButton::clicked, &button, [&] {
        ++clicks;
        throw std::runtime_error("Unable to dial number");
    });
    button.click();
    EXPECT_EQ(clicks, 1);
    expectDefaultErrorBox("Unable to dial number");
}

TEST_F(TitledTest, GuardedMemberSlotsWithAndWithoutTheSignalsArguments)
{
    QLineEdit edit;
    QPushButton button;
    Form form;
    connectGuarded(&edit, &QLineEdit::textChanged, &form, &Form::NameEditChange);
    connectGuarded(&button, &QPushButton::clicked, &form, &Form::ExitClick);
    // setText emits textChanged, so this box is recorded first and the click's box second.
    edit.setText("Smith");
    button.click();
    EXPECT_EQ(form.seen, "Smith");
    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].text, "Index 'INDEX_X' not found");
    EXPECT_EQ(recorder.boxes()[1].text, unknownErrorText());
}

TEST_F(TitledTest, GuardedSlotGoesWithItsContext)
{
    QPushButton button;
    int clicks = 0;
    {
        QObject context;
        // The connection is tied to context, which dies at the end of the block; the second click
        // must not reach the lambda, leaving clicks at 1.
        connectGuarded(&button, &QPushButton::clicked, &context, [&] { ++clicks; });
        button.click();
    }
    button.click();
    EXPECT_EQ(clicks, 1);
}
