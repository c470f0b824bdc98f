// Formatting the document in front: the ruler by real drags, the tool bar, the colour lists,
// the font and paragraph dialogs, find and replace, pictures, links and the popup menu.
#include "tests/editor/editorfixture.h"
#include "tests/os/fake_xdg_open.h"

#include "editor/fpfrm.h"
#include "platform/richtext/ruler.h"

#include <QActionGroup>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextImageFormat>

using namespace editortest;
using namespace platform::richtext;

namespace {

// Each test starts with the main window shown and one new empty document active.
class FormattingTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        start();
        newDocument();
    }
    // Makes the ruler, and so the document window's client area, the width given.
    void setRulerWidth(int width)
    {
        QMdiSubWindow *frame = active()->frame();
        // Grows or shrinks the frame by the gap between the ruler's width and the target. For
        // example, a ruler at 500 in a frame of 520 and a target of 563 resize the frame to 583.
        frame->resize(frame->width() + width - active()->Ruler->width(), frame->height());
        QApplication::processEvents();
        ASSERT_EQ(active()->Ruler->width(), width);
    }
    // Marker positions in ruler pixels, in the order first, left, right.
    std::tuple<int, int, int> markers() const
    {
        const TanlRuler *r = active()->Ruler;
        return {r->firstIndent(), r->leftIndent(), r->rightIndent()};
    }
    // Paragraph indents in points, in the same order as the markers.
    std::tuple<int, int, int> indents() const
    {
        ParaAttributes p = edit()->paragraph();
        return {p.firstIndent(), p.leftIndent(), p.rightIndent()};
    }
    // A real press, move and release on the ruler, so the ruler's own mouse handling sets the
    // paragraph.
    void drag(QPoint from, QPoint to)
    {
        TanlRuler *ruler = active()->Ruler;
        QTest::mousePress(ruler, Qt::LeftButton, {}, from);
        QTest::mouseMove(ruler, to);
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, to);
    }
};

TEST_F(FormattingTest, RulerMarkersFollowTheParagraphAndDragsSetIt)
{
    // At this width, a first indent of 36 points puts its marker at 50 pixels, and no right indent
    // puts the right marker at 548.
    setRulerWidth(563);
    type("A paragraph of text");
    edit()->paragraph().setFirstIndent(36);
    active()->ChildEditSelectionChange();
    EXPECT_EQ(markers(), std::make_tuple(50, 50, 548));

    // Released where it stands: the indent moves by a point, as the mapping is no inverse.
    drag({50, 3}, {50, 3});
    EXPECT_EQ(indents(), std::make_tuple(37, 0, 0));
    // Height 14 takes the right marker; releasing it in place gives a right indent of 3 points.
    drag({548, 14}, {548, 14});
    EXPECT_EQ(indents(), std::make_tuple(37, 0, 3));

    // The handle carries both left-hand markers; the left marker alone moves the other lines.
    drag({50, 21}, {90, 21});
    EXPECT_EQ(std::get<0>(markers()), 90);
    EXPECT_EQ(indents(), std::make_tuple(67, 0, 3));
    // Height 14 on the left side takes the left marker alone, which gives 30 points and keeps the
    // first indent at 67.
    drag({90, 14}, {130, 14});
    EXPECT_EQ(indents(), std::make_tuple(67, 30, 3));

    edit()->paragraph().setFirstIndent(0);
    edit()->paragraph().setLeftIndent(0);
    active()->ChildEditSelectionChange();
    // Zero indents place both left-hand markers at 2 pixels.
    EXPECT_EQ(std::get<0>(markers()), 2);
    EXPECT_EQ(std::get<1>(markers()), 2);
    // -10 points map to -11 pixels, which the ruler refuses: the marker stays.
    edit()->paragraph().setFirstIndent(-10);
    active()->ChildEditSelectionChange();
    EXPECT_EQ(std::get<0>(markers()), 2);
}

TEST_F(FormattingTest, ToolBarFollowsTheCaretAndItsOwnSettingsChangeNothing)
{
    type("plain bold");
    // Selects the word bold at offsets 6 to 10.
    edit()->setSelection(6, 4);
    MainForm->BoldToolButton->click();
    edit()->setSelection(0, 0);
    EXPECT_FALSE(MainForm->BoldToolButton->isChecked());
    // The caret inside the bolded word checks the button; at offset 0 it did not.
    edit()->setSelection(7, 0);
    EXPECT_TRUE(MainForm->BoldToolButton->isChecked());
    EXPECT_EQ(MainForm->FontSizeEdit->value(), 8);

    // Bold with no selection: the word at the caret.
    edit()->setSelection(2, 0);
    MainForm->BoldToolButton->click();
    // Selecting the first character shows that the whole word at the caret turned bold.
    edit()->setSelection(0, 1);
    EXPECT_TRUE(edit()->selAttributes().bold());

    // The size box at 0 changes nothing; 14 sizes the word.
    edit()->setSelection(2, 0);
    // A size of 0 is ignored rather than applied.
    MainForm->FontSizeEdit->setValue(0);
    EXPECT_EQ(edit()->wordAttributes().size(), 8);
    MainForm->FontSizeEdit->setValue(14);
    EXPECT_EQ(edit()->wordAttributes().size(), 14);
    // Moving into the word bold sets the box back to 8 from the caret, and that change of the box
    // is not applied to the text.
    edit()->setSelection(8, 0);
    EXPECT_EQ(MainForm->FontSizeEdit->value(), 8);
    EXPECT_EQ(edit()->wordAttributes().size(), 8); // setting the box from the caret did not size

    // Superscript and subscript: at most one down, both may be up.
    edit()->setSelection(0, 5);
    MainForm->SuperSToolButton->click();
    EXPECT_EQ(edit()->selAttributes().subscriptStyle(), SubscriptStyle::Superscript);
    MainForm->SubSToolButton->click();
    EXPECT_FALSE(MainForm->SuperSToolButton->isChecked());
    EXPECT_EQ(edit()->selAttributes().subscriptStyle(), SubscriptStyle::Subscript);
    MainForm->SubSToolButton->click();
    EXPECT_EQ(edit()->selAttributes().subscriptStyle(), SubscriptStyle::None);

    // Alignment and bullets; a justified paragraph leaves the buttons as they were.
    MainForm->AlCenterToolButton->click();
    EXPECT_EQ(edit()->paragraph().alignment(), Alignment::Center);
    // Bullets also indent the paragraph by at least 10 points.
    MainForm->MarkerToolButton->click();
    EXPECT_EQ(edit()->paragraph().numbering(), ParaAttributes::Numbering::Bullet);
    EXPECT_GE(edit()->paragraph().leftIndent(), 10);
    // Justify has no button of its own, so the checked alignment button stays as it was.
    edit()->paragraph().setAlignment(Alignment::Justify);
    active()->ChildEditSelectionChange();
    EXPECT_TRUE(MainForm->AlCenterToolButton->isChecked());
}

TEST_F(FormattingTest, ColourListsCheckTheColourInUse)
{
    type("colour");
    edit()->selectAll();
    // Menu entries are taken by their position, which the tests treat as the colour's tag.
    auto entry = [](QMenu *menu, int tag) { return menu->actions().at(tag); };
    QAction *red = entry(MainForm->ColorMenu, 9);
    EXPECT_EQ(red->text(), "Red");
    EXPECT_EQ(entry(MainForm->ColorMenu, 7)->text(), "Grey");
    red->trigger();
    EXPECT_EQ(edit()->selAttributes().color(), QColor(255, 0, 0));
    // The Auto entry clears the colour, which reads back as an invalid QColor.
    entry(MainForm->ColorMenu, 16)->trigger(); // Auto
    EXPECT_FALSE(edit()->selAttributes().color().isValid());
    // Puts the check on Red by hand; the popup handler then moves it to Auto, because the
    // selection has no colour.
    red->setChecked(true);
    MainForm->ColorMenuPopup();
    EXPECT_TRUE(entry(MainForm->ColorMenu, 16)->isChecked());
    // A colour not in the list leaves the check where it was.
    edit()->selAttributes().setColor(QColor(1, 2, 3));
    MainForm->ColorMenuPopup();
    EXPECT_TRUE(entry(MainForm->ColorMenu, 16)->isChecked());

    // Entry 11 of the background list sets yellow, and the popup then checks that same entry.
    entry(MainForm->BackgroundMenu, 11)->trigger();
    EXPECT_EQ(edit()->selAttributes().backColor(), QColor(255, 255, 0));
    MainForm->BackgroundMenuPopup();
    EXPECT_TRUE(entry(MainForm->BackgroundMenu, 11)->isChecked());
}

TEST_F(FormattingTest, FontDialogStartsFromTheSelectionAndSetsColourAndScript)
{
    type("Font me");
    edit()->setSelection(0, 4);
    // Drives the font dialog through its widgets' object names; the size box starts from the
    // selection's size of 8.
    user.then([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), "FontDialog");
        EXPECT_EQ(dialog->findChild<QSpinBox *>("FontSize")->value(), 8);
        dialog->findChild<QComboBox *>("FontName")->setEditText("DejaVu Serif");
        dialog->findChild<QSpinBox *>("FontSize")->setValue(18);
        dialog->findChild<QCheckBox *>("FontItalic")->setChecked(true);
        auto *colors = dialog->findChild<QComboBox *>("FontColor");
        colors->setCurrentIndex(colors->findText("Navy"));
        auto *scripts = dialog->findChild<QComboBox *>("FontCharset");
        scripts->setCurrentIndex(scripts->findText("Cyrillic"));
        dialog->accept();
    });
    MainForm->ForFontItem->trigger();
    TextAttributes a = edit()->selAttributes();
    EXPECT_EQ(a.name(), "DejaVu Serif");
    EXPECT_EQ(a.size(), 18);
    EXPECT_TRUE(a.italic());
    EXPECT_FALSE(a.bold());
    EXPECT_EQ(a.color(), QColor(0, 0, 128));
    // The Cyrillic choice of the script reaches the text as charset 204.
    EXPECT_EQ(a.charset(), 204);
    // Characters outside the first four keep their size, so the dialog changed the selection only.
    edit()->setSelection(5, 2);
    EXPECT_EQ(edit()->selAttributes().size(), 8);
    // Cancelled from the popup menu's item: nothing changes.
    user.thenReject();
    // The popup menu's Font item opens the same dialog; cancelling it leaves the size alone.
    active()->FontItm->trigger();
    EXPECT_EQ(edit()->selAttributes().size(), 8);
}

TEST_F(FormattingTest, ParagraphDialogFillsFromAndAppliesToTheParagraph)
{
    type("para");
    ParaAttributes p = edit()->paragraph();
    p.setFirstIndent(20);
    p.setLeftIndent(10);
    p.setRightIndent(5);
    p.setAlignment(Alignment::Justify);
    active()->ChildEditSelectionChange();
    // Checks Right by hand to show that the dialog's OK leaves the button alone when the alignment
    // stays Justify.
    MainForm->AlRightToolButton->setChecked(true);
    struct Seen
    {
        int left, right, first;
        bool anyAlignment;
    } seen{};
    user.then([&](QDialog *dialog) {
        auto *form = qobject_cast<editor::TFPForm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Paragraph");
        seen = {form->LeftIndent->value(), form->RightIndent->value(), form->FirstIndent->value(),
                form->RBALeft->isChecked() || form->RBARight->isChecked() ||
                    form->RBACenter->isChecked()};
        EXPECT_EQ(form->LineSpacing->singleStep(), 5);
        form->LineSpacing->setValue(12);
        form->SpaceBefore->setValue(6);
        form->OkBtn->click();
    });
    MainForm->ForParItem->trigger();
    EXPECT_EQ(seen.left, 10);
    EXPECT_EQ(seen.right, 5);
    EXPECT_EQ(seen.first, 20);
    // A justified paragraph leaves every alignment radio button unchecked.
    EXPECT_FALSE(seen.anyAlignment);
    EXPECT_EQ(edit()->paragraph().alignment(), Alignment::Justify);
    EXPECT_TRUE(MainForm->AlRightToolButton->isChecked());
    // A line spacing above zero is stored with the at-least rule.
    EXPECT_EQ(edit()->paragraph().lineSpacingRule(), ParaAttributes::LineSpacingRule::AtLeast);
    EXPECT_EQ(edit()->paragraph().lineSpacing(), 12);
    EXPECT_EQ(edit()->paragraph().spaceBefore(), 6);

    user.then([](QDialog *dialog) {
        auto *form = qobject_cast<editor::TFPForm *>(dialog);
        // A line spacing of 0 switches to the single rule; Center moves the alignment and its
        // button.
        form->LineSpacing->setValue(0);
        form->RBACenter->setChecked(true);
        form->FirstIndent->setValue(-4);
        form->OkBtn->click();
    });
    MainForm->ForParItem->trigger();
    EXPECT_EQ(edit()->paragraph().lineSpacingRule(), ParaAttributes::LineSpacingRule::Single);
    EXPECT_EQ(edit()->paragraph().alignment(), Alignment::Center);
    EXPECT_TRUE(MainForm->AlCenterToolButton->isChecked());
    // Only the first indent changed; the left and right indents of 10 and 5 remain.
    EXPECT_EQ(indents(), std::make_tuple(-4, 10, 5));

    user.then([](QDialog *dialog) {
        qobject_cast<editor::TFPForm *>(dialog)->FirstIndent->setValue(50);
        // A rejected dialog discards the first indent of 50 typed into it.
        dialog->reject();
    });
    MainForm->ForParItem->trigger();
    EXPECT_EQ(edit()->paragraph().firstIndent(), -4);
}

TEST_F(FormattingTest, FindReplaceAndFindNext)
{
    type("one two one two");
    // With no search text yet, Find next can only beep.
    MainForm->FindNextItem->trigger();
    EXPECT_EQ(beeps, 1); // before any search
    edit()->setSelection(4, 3);
    MainForm->FindToolButton->click();
    // The find dialog is a child of the edit and stays open without a modal loop, so it is found
    // by name.
    auto *find = edit()->findChild<QDialog *>("FindDialog");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->findChild<QLineEdit *>("FindText")->text(), "two");
    find->findChild<QPushButton *>("FindNextButton")->click();
    // The search starts after the selected two and finds the second two at 12.
    EXPECT_EQ(edit()->selStart(), 12);
    // A failed search inside the dialog says nothing; Find next beeps.
    find->findChild<QPushButton *>("FindNextButton")->click();
    EXPECT_EQ(beeps, 1);
    // F3 repeats the search that has no further match, and that beeps.
    QTest::keyClick(edit(), Qt::Key_F3);
    EXPECT_EQ(beeps, 2);
    edit()->setSelection(0, 0);
    QTest::keyClick(edit(), Qt::Key_F3);
    // From the start of the text, the remembered word is found at 4.
    EXPECT_EQ(edit()->selStart(), 4);

    edit()->setSelection(0, 3);
    MainForm->ReplaceItem->trigger();
    auto *replace = edit()->findChild<QDialog *>("ReplaceDialog");
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->findChild<QLineEdit *>("FindText")->text(), "one");
    EXPECT_EQ(replace->findChild<QLineEdit *>("ReplaceText")->text(), "");
    replace->findChild<QLineEdit *>("ReplaceText")->setText("1");
    // Replace all turns both occurrences of one into 1 without beeping.
    replace->findChild<QPushButton *>("ReplaceAllButton")->click();
    EXPECT_EQ(edit()->text(), "1 two 1 two");
    EXPECT_EQ(beeps, 2);
}

// --- Pictures ---

// A 2 by 1 GIF: Qt reads GIF but does not write it.
const QByteArray TinyGif = QByteArray::fromHex(
    "47494638396102000100800000ff0000ffffff21f90400000000002c00000000020001000002028c0b003b");

// A bitmap header that claims 100,000 by 100,000 pixels and holds none.
QByteArray hugeBitmap()
{
    QByteArray b = QByteArray::fromHex("424d") + QByteArray(52, '\0');
    // Writes v as four little-endian bytes starting at offset at.
    auto put = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    put(2, 54);
    put(10, 54);
    put(14, 40);
    put(18, 100000);
    put(22, 100000);
    b[26] = 1;
    b[28] = 24;
    return b;
}

QByteArray imageBytes(const char *format)
{
    // A 3 by 2 image encoded by Qt in the named format; the bytes are empty when Qt cannot write
    // that format.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

int imageCount(const QTextDocument *doc)
{
    // Counts the characters that carry an image format. Each picture is one character, and a
    // fragment can hold several adjacent ones.
    int count = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
    return count;
}

TEST_F(FormattingTest, InsertPictureLoadsKnownFormatsAtTheCaretThroughTheClipboard)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool inserted;
    };
    const Case cases[] = {
        {"p.bmp", imageBytes("BMP"), true},  {"p.gif", TinyGif, true},
        {"p.jpg", imageBytes("JPEG"), true}, {"p.jpeg", imageBytes("JPEG"), true},
        {"p.ico", imageBytes("ICO"), true},  {"p.wmf", QByteArray::fromHex("d7cdc69a0000"), false},
        {"p.emf", imageBytes("BMP"), false}, {"bad.bmp", "BM not a bitmap", false},
        {"huge.bmp", hugeBitmap(), false},   {"png-inside.bmp", imageBytes("PNG"), false},
    };
    type("ab");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(file(c.name), c.bytes);
        // Text on the clipboard means that a null clipboard image afterwards shows that nothing
        // was copied for a rejected file.
        QApplication::clipboard()->setText("before");
        // The caret goes between a and b, so an inserted picture becomes character 1.
        edit()->setSelection(1, 0);
        const int before = imageCount(edit()->document());
        choose(file(c.name));
        MainForm->InsPicItem->trigger();
        EXPECT_EQ(imageCount(edit()->document()), before + (c.inserted ? 1 : 0));
        // Accepted pictures pass through the clipboard as an image, while rejected ones leave the
        // text there.
        EXPECT_EQ(QApplication::clipboard()->image().isNull(), !c.inserted);
        if (c.inserted) {
            EXPECT_EQ(edit()->document()->characterAt(1), QChar::ObjectReplacementCharacter);
        }
        // A rejected picture is dropped without a box.
        EXPECT_TRUE(boxes.boxes().empty());
    }
    // Every inserted picture sits between a and b, and the two letters are untouched.
    EXPECT_EQ(edit()->text().remove(QChar::ObjectReplacementCharacter), "ab");
}

TEST_F(FormattingTest, ObjectDialogsShowWhatIsKnown)
{
    // Loads a Rich Text file from the source tree and selects all of it, which enables Object
    // properties.
    edit()->loadFromData(testsupport::readFile(
        QStringLiteral(MIROBEL_SOURCE_DIR "/fuzz/corpus/rtf_fuzzer/seed_objects.rtf")));
    edit()->selectAll();
    ASSERT_TRUE(MainForm->ObjectPropertiesItem->isEnabled());
    QString shownClass;
    user.then([&](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), "ObjectPropertiesDialog");
        shownClass = dialog->findChild<QLabel *>("ObjectClass")->text();
        dialog->accept();
    });
    MainForm->ObjectPropertiesItem->trigger();
    EXPECT_FALSE(shownClass.isEmpty());
    user.then([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), "InsertObjectDialog");
        EXPECT_EQ(dialog->findChild<QListWidget *>("ObjectTypes")->count(), 0);
        // The list of object types is empty, so accepting inserts nothing and the HTML stays the
        // same.
        dialog->accept(); // no type chosen: nothing
    });
    const QString before = edit()->toHtml();
    MainForm->InsObjItem->trigger();
    EXPECT_EQ(edit()->toHtml(), before);
}

TEST_F(FormattingTest, PasteSpecialOffersTheClipboardsFormats)
{
    // setMimeData takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setText("plain words");
    data->setHtml("<b>bold words</b>");
    QApplication::clipboard()->setMimeData(data);
    QStringList offered;
    user.then([&](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        ASSERT_NE(input, nullptr);
        offered = input->comboBoxItems();
        input->setTextValue("Unformatted Text");
        dialog->accept();
    });
    MainForm->PastespecialItem->trigger();
    // Both formats held by the clipboard are offered, and choosing Unformatted Text pastes the
    // text alone.
    EXPECT_EQ(offered, QStringList({"HTML Format", "Unformatted Text"}));
    EXPECT_EQ(edit()->text(), "plain words");
    user.thenReject();
    MainForm->PastespecialItem->trigger();
    EXPECT_EQ(edit()->text(), "plain words");
}

// --- Links, status, popup ---

TEST_F(FormattingTest, LeftClickOnAWebAddressOpensItOnce)
{
    FakeXdgOpen desktop;
    type("see http://example.org/page and file:///etc/passwd here");
    QApplication::processEvents();
    // cursorRect of the match is at the cursor's position, the end of the word, so 4 pixels left
    // lands on the word's last character.
    auto clickOn = [&](const QString &word, Qt::MouseButton button) {
        QTextCursor c = edit()->document()->find(word);
        const QRect at = edit()->cursorRect(c);
        QTest::mouseClick(edit()->viewport(), button, {}, at.center() - QPoint(4, 0));
    };
    // A right click opens nothing, and the next line's left click on the file link is ignored as
    // well.
    clickOn("example", Qt::RightButton);
    clickOn("passwd", Qt::LeftButton);
    clickOn("example", Qt::LeftButton);
    EXPECT_EQ(desktop.opened(1), QStringList({"http://example.org/page"}));
    // The wait gives late events time to arrive, so a second open would show up here.
    QTest::qWait(300); // nothing else arrives late
    EXPECT_EQ(desktop.opened(1).size(), 1);
}

TEST_F(FormattingTest, StatusLineCountsDisplayedLinesAndThePopupFollowsTheEdit)
{
    // A narrow window makes the one paragraph wrap over several displayed lines.
    setRulerWidth(200);
    type("a long paragraph that surely wraps over several displayed lines of this narrow window");
    QApplication::processEvents();
    edit()->moveCursor(QTextCursor::End);
    const QString status = MainForm->StatusBar->panelText(0);
    EXPECT_TRUE(status.startsWith("Line:")) << status.toStdString();
    // The line number counts displayed lines, so at the end it is not 1.
    EXPECT_NE(status.mid(5, 2), "1 ") << status.toStdString();
    const auto [line, column] = active()->caretPosition();
    EXPECT_EQ(status, QStringLiteral("Line:%1 Col:%2").arg(line).arg(column));
    EXPECT_GT(line, 1);
    EXPECT_LT(column, 40);

    edit()->setSelection(0, 1);
    // Updating the popup mirrors the edit: with a selection Cut is enabled, Undo is available
    // after typing, and Paste matches the tool bar.
    active()->EditPMenuPopup();
    EXPECT_TRUE(active()->CutItm->isEnabled());
    EXPECT_TRUE(active()->UndoItm->isEnabled());
    EXPECT_FALSE(active()->RedoItm->isEnabled());
    EXPECT_EQ(active()->PasteItm->isEnabled(), MainForm->PasteToolButton->isEnabled());
    // All of the typing is undone in one step, which enables Redo on the tool bar.
    active()->UndoItm->trigger();
    EXPECT_EQ(edit()->text(), "");
    EXPECT_TRUE(MainForm->RedoToolButton->isEnabled());
    EXPECT_EQ(MainForm->StatusBar->panelText(1), "");
}

} // namespace
