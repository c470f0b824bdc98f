/*
 * Checks that MessageBoxRequest decodes MB_ flags into an icon, an ordered button list and a
 * default button. It also checks that MessageBoxRecorder records boxes and answers them from a
 * script, then from a default, and that recorders nest. The real QMessageBox is checked to return
 * the clicked button's ID and to show its text as plain text. The real-box tests clear the handler
 * in SetUp and restore it in TearDown. Because messageBox blocks until the box closes, they answer
 * the box from a QTimer that polls for the active modal widget.
 */
#include "platform/ui/messagebox.h"

#include "tests/support/messagerecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform::ui;
using testsupport::MessageBoxRecorder;

// One flag combination with the icon, buttons in order and default button it must decode to.
struct FlagsCase
{
    unsigned flags;
    MessageIcon icon;
    QList<int> buttons;
    int defaultButton;
};

TEST(MessageBox, FlagsDecodeToIconButtonsAndDefault)
{
    // Covers each button set and each icon flag, including ICONEXCLAMATION decoding to Warning and
    // ICONERROR to Stop, plus DEFBUTTON2 and DEFBUTTON3.
    const FlagsCase cases[] = {
        {MB_OK, MessageIcon::None, {IDOK}, IDOK},
        {MB_OK | MB_ICONSTOP, MessageIcon::Stop, {IDOK}, IDOK},
        {MB_YESNO | MB_ICONQUESTION, MessageIcon::Question, {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, MessageIcon::Question, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, MessageIcon::Question, {IDYES, IDNO, IDCANCEL}, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, MessageIcon::None, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, MessageIcon::Warning, {IDOK, IDCANCEL}, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, MessageIcon::Warning, {IDOK}, IDOK},
        {MB_OK | MB_ICONINFORMATION, MessageIcon::Information, {IDOK}, IDOK},
        {MB_RETRYCANCEL | MB_ICONERROR, MessageIcon::Stop, {IDRETRY, IDCANCEL}, IDRETRY},
        // A default button the box does not have falls back to the first.
        {MB_OK | MB_DEFBUTTON3, MessageIcon::None, {IDOK}, IDOK},
    };
    for (const auto &c : cases) {
        // Only the flags vary between cases; the two strings stay the same.
        const MessageBoxRequest request{"t", "c", c.flags};
        // Streaming the flags in hex names the failing case in the output.
        EXPECT_EQ(request.icon(), c.icon) << std::hex << c.flags;
        EXPECT_EQ(request.buttons(), c.buttons) << std::hex << c.flags;
        EXPECT_EQ(request.defaultButton(), c.defaultButton) << std::hex << c.flags;
    }
}

TEST(MessageBoxRecorder, RecordsBoxesAndAnswersFromScriptThenDefaults)
{
    MessageBoxRecorder recorder;
    // Scripted answers are used in order: IDNO for the first box, IDCANCEL for the second.
    recorder.answer({IDNO, IDCANCEL});
    EXPECT_EQ(messageBox("Delete selected contact?", "Mirobel", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(messageBox("Save changes to a.rtf?", "Penvora", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDCANCEL);
    // Script used up: the box's default button.
    EXPECT_EQ(messageBox("Delete calls?", "Mirobel", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // From here the set answer wins over the box's own default, so MB_DEFBUTTON2 now yields IDYES
    // instead of IDNO.
    recorder.setDefaultAnswer(IDYES);
    EXPECT_EQ(messageBox("Delete note?", "Mirobel", MB_YESNO | MB_DEFBUTTON2), IDYES);

    ASSERT_EQ(recorder.boxes().size(), 4u);
    const auto &first = recorder.boxes()[0];
    EXPECT_EQ(first.text, "Delete selected contact?");
    EXPECT_EQ(first.title, "Mirobel");
    EXPECT_EQ(first.icon, MessageIcon::Question);
    EXPECT_EQ(first.buttons, (QList<int>{IDYES, IDNO}));
    EXPECT_EQ(recorder.boxes()[1].buttons, (QList<int>{IDYES, IDNO, IDCANCEL}));
    // The third box's default, IDNO, comes from MB_DEFBUTTON2.
    EXPECT_EQ(recorder.boxes()[2].defaultButton, IDNO);
}

TEST(MessageBoxRecorder, NestedRecorderGivesBoxesBackToTheOuterOne)
{
    // While inner lives it takes every box. Once it is gone the outer one receives again, and
    // single() proves the inner box never reached it.
    MessageBoxRecorder outer;
    {
        MessageBoxRecorder inner;
        messageBox("inner", "T");
        EXPECT_EQ(inner.boxes().size(), 1u);
    }
    messageBox("outer", "T");
    EXPECT_EQ(outer.single().text, "outer");
}

// The real box, answered by clicking its buttons as a user would.
class RealMessageBox : public ::testing::Test
{
protected:
    // setMessageBoxHandler returns the handler it replaces; with an empty one the tests below
    // expect the real QMessageBox to appear.
    void SetUp() override { m_previous = setMessageBoxHandler({}); }
    void TearDown() override { setMessageBoxHandler(std::move(m_previous)); }

    // Once the box is up: checks it and clicks the button with the given text (or presses
    // Escape when the text is empty).
    void whenShown(const QString &buttonText, QString *title = nullptr, QString *text = nullptr)
    {
        // On the heap because it must outlive whenShown. It fires every 10 ms until a QMessageBox
        // is the active modal widget, then stops and deletes itself with deleteLater.
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [=] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The timer can fire before messageBox has opened the box, so it keeps polling.
            if (!box)
                return;
            timer->stop();
            timer->deleteLater();
            if (title)
                *title = box->windowTitle();
            if (text)
                *text = box->text();
            if (buttonText.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // Mnemonic markers are stripped so that a caption such as "&No" matches "No".
            for (QAbstractButton *button : box->buttons())
                if (button->text().remove('&') == buttonText)
                    return button->click();
            // Rejecting still closes the box, so messageBox returns instead of blocking the test
            // forever.
            ADD_FAILURE() << "no button " << buttonText.toStdString();
            box->reject();
        });
        timer->start(10);
    }

private:
    MessageBoxHandler m_previous;
};

TEST_F(RealMessageBox, ReturnsTheClickedButtonsId)
{
    QString title, text;
    // Must be armed before messageBox, which blocks. title and text are filled in by the timer
    // while the box is up, so they are ready once messageBox returns.
    whenShown("No", &title, &text);
    EXPECT_EQ(messageBox("Save changes to x?", "Penvora", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(title, "Penvora");
    EXPECT_EQ(text, "Save changes to x?");
    whenShown("Yes");
    EXPECT_EQ(messageBox("Delete?", "Mirobel", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST_F(RealMessageBox, EscapeAnswersCancelOrTheLoneOk)
{
    // An empty button text presses Escape: a Yes/No/Cancel box gives IDCANCEL, and a box with only
    // OK gives IDOK.
    whenShown({});
    EXPECT_EQ(messageBox("Save changes?", "Penvora", MB_YESNOCANCEL), IDCANCEL);
    whenShown({});
    EXPECT_EQ(messageBox("Unable to save data", "Mirobel", MB_OK | MB_ICONSTOP), IDOK);
}

// Box texts carry what came from outside (a server's reply, a sender's file name): markup in
// them is shown as it is, never rendered and never a link.
TEST_F(RealMessageBox, ShowsMarkupAsPlainText)
{
    const QString text =
        QStringLiteral("Server said: <b>busy</b> <a href=\"http://x.test\">retry</a>");
    // The text must look like rich text to Qt; otherwise showing it plainly would prove nothing.
    ASSERT_TRUE(Qt::mightBeRichText(text));
    // Starts as RichText so the test fails if the timer never sees the box.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    auto *timer = new QTimer;
    // Capturing by reference is sound here because messageBox blocks until the click below.
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        format = box->textFormat();
        // The label QMessageBox uses for its text, looked up by that object name. If its format is
        // not plain it overrides the box's format, so either one being rich fails the test.
        if (auto *label = box->findChild<QLabel *>("qt_msgbox_label")) {
            shown = label->text();
            if (label->textFormat() != Qt::PlainText)
                format = label->textFormat();
        }
        box->buttons().first()->click();
    });
    timer->start(10);
    EXPECT_EQ(messageBox(text, "Mirobel", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(format, Qt::PlainText);
    // The label holds the raw text, with the markup neither escaped nor stripped.
    EXPECT_EQ(shown, text);
}
