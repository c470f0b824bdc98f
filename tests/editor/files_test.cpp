// Document files in this process: New, Open, the recent list, the command line, Save, Save as
// and Send, checked by the bytes on disk, the captions, the document type and the recent list.
#include "tests/editor/editorfixture.h"

#include "platform/os/codepage.h"
#include "platform/ui/mrumanager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTextBlock>

using namespace editortest;

namespace {

// Lists the caption of each document window in the order documentWindows gives them, which the
// tests compare with the order the documents were opened in.
QStringList captions()
{
    QStringList names;
    for (const TMDIChild *child : MainForm->documentWindows())
        names << child->caption();
    return names;
}

// Looks at the first character of the first match of word. A cursor's charFormat is that of the
// character before its position, so the position is set one past the match start. Demi-bold or
// heavier counts as bold; a missing word gives false.
bool isBold(platform::richtext::RichEdit *edit, const QString &word)
{
    const QTextCursor found = edit->document()->find(word);
    QTextCursor c(edit->document());
    c.setPosition(found.selectionStart() + 1);
    return !found.isNull() && c.charFormat().fontWeight() >= QFont::DemiBold;
}

TEST_F(EditorTest, NewNamesByTheWindowsOpenAndSaveAsPresetsTheRichTextFilter)
{
    start();
    newDocument();
    newDocument();
    // Closing the first window leaves one. The next New names itself from the count of open
    // windows, so Untitled1, Untitled2, close, New yields Untitled2 twice.
    MainForm->MainMdiArea->subWindowList().first()->close();
    newDocument();
    EXPECT_EQ(captions(), QStringList({"Untitled2", "Untitled2"}));
    EXPECT_EQ(MainForm->StatusBar->panelText(0), "Line:1 Col:1");

    type("Hello");
    QString presetFilter, presetFile;
    // Records what the Save dialog presets before choosing a name, since Save of an unnamed
    // document goes through the Save as dialog.
    user.then([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        presetFilter = files->selectedNameFilter();
        presetFile = files->selectedFiles().value(0);
        EXPECT_TRUE(files->testOption(QFileDialog::DontConfirmOverwrite));
        files->selectFile(file("note")); // no extension: the filter's is added
        static_cast<QDialog *>(files)->accept();
    });
    MainForm->SaveItem->trigger();
    EXPECT_EQ(presetFilter, "Rich Text documents (*.rtf)");
    EXPECT_TRUE(QFileInfo(presetFile).isDir()); // a new document names no file
    EXPECT_EQ(active()->caption(), file("note.rtf"));
    EXPECT_EQ(active()->FileName, file("note.rtf"));
    EXPECT_FALSE(active()->PlainText);
    // The second status panel is empty once the document has been written.
    EXPECT_EQ(MainForm->StatusBar->panelText(1), "");
    const QByteArray first = testsupport::readFile(file("note.rtf"));
    EXPECT_TRUE(first.startsWith("{\\rtf1")) << first.toStdString();
    EXPECT_TRUE(first.contains("Hello"));

    // A second Save writes the same file without a dialog.
    type(" again");
    MainForm->SaveToolButton->click();
    EXPECT_TRUE(testsupport::readFile(file("note.rtf")).contains("Hello again"));
    // The recent list holds the saved file once; the second Save adds no duplicate.
    EXPECT_EQ(MainForm->MRU->strings(), QStringList({file("note.rtf")}));
}

TEST_F(EditorTest, TheDocumentTypeDecidesWhatSaveWrites)
{
    // Plain-text saves encode through this code page, so the byte comparison below depends on it.
    platform::os::codepage::setAnsiCodePage(1251);
    const QByteArray rich = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                            "\\f0 \\'cf\\'f0\\'e8 \\b bold\\b0\\par second\\par}";
    struct Case
    {
        const char *name;
        const char *how; // "dialog-text", "dialog-rich", "recent", "command"
        bool plain;
    };
    // Every case writes the same Rich Text bytes under another name and opens them another way.
    // plain is the type the editor must pick, and it decides whether Save writes Rich Text or bare
    // text.
    const Case cases[] = {
        {"a.rtf", "dialog-text", true},  // the dialog's filter wins over the extension
        {"b.txt", "dialog-rich", false}, //
        {"NOTES.TXT", "recent", true},   // the extension, whatever its case
        {".txt", "command", true},       // Rich Text in a .txt file opens formatted
        {"c.rtf", "command", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        testsupport::writeFile(path, rich);
        const QString how = c.how;
        // Command-line cases pass the path to the new window; the others start empty and open
        // through the dialog or the recent list.
        start(how == "command" ? QStringList{path} : QStringList{});
        if (how.startsWith("dialog")) {
            // choose counts filters from 1, and the text filter is the second in the list, so 2
            // picks text and 1 picks Rich Text.
            choose(path, how == "dialog-text" ? 2 : 1);
            MainForm->OpenToolButton->click();
        } else if (how == "recent") {
            MainForm->MRU->add(path);
            MainForm->MRU->items().first()->trigger();
        } else {
            // Command-line files open only once events run after start.
            QApplication::processEvents();
        }
        ASSERT_NE(active(), nullptr);
        EXPECT_EQ(active()->PlainText, c.plain);
        // The formatting shows even when the document is treated as plain text.
        EXPECT_TRUE(isBold(edit(), "bold"));
        EXPECT_FALSE(edit()->modified());
        edit()->moveCursor(QTextCursor::End);
        type(" end");
        MainForm->SaveItem->trigger();
        const QByteArray saved = testsupport::readFile(path);
        // A plain save keeps only the text in the code page's bytes, with CR LF between paragraphs
        // and no break after the last one.
        if (c.plain)
            EXPECT_EQ(saved, "\xcf\xf0\xe8 bold\r\nsecond end");
        else
            EXPECT_TRUE(saved.startsWith("{\\rtf1") && saved.contains("\\b"));
        // start makes a new main window for each case, so the previous one is ended first.
        stop();
    }
}

TEST_F(EditorTest, RecentListOrderAndAMissingEntry)
{
    start();
    // Five opens into a recent list that, as the next check shows, keeps four.
    for (const char *name : {"1.rtf", "2.rtf", "3.rtf", "4.rtf", "5.rtf"}) {
        testsupport::writeFile(file(name), "plain");
        choose(file(name));
        MainForm->OpenItem->trigger();
    }
    // Newest first and capped at four, so 1.rtf has dropped off.
    EXPECT_EQ(MainForm->MRU->strings(),
              QStringList({file("5.rtf"), file("4.rtf"), file("3.rtf"), file("2.rtf")}));
    choose(file("3.rtf"));
    MainForm->OpenItem->trigger();
    // Reopening 3.rtf moves its entry to the front instead of adding a second one.
    EXPECT_EQ(MainForm->MRU->strings(),
              QStringList({file("3.rtf"), file("5.rtf"), file("4.rtf"), file("2.rtf")}));
    // Choosing an entry neither reorders nor removes it, also when its file is gone.
    QFile::remove(file("4.rtf"));
    const int windows = int(MainForm->documentWindows().size());
    // Entry 2 is now 4.rtf, whose file was removed: one box and no new window.
    MainForm->MRU->items()[2]->trigger();
    EXPECT_EQ(boxTexts(), QStringList({"Unable to open document"}));
    EXPECT_EQ(MainForm->documentWindows().size(), windows);
    // Entry 3 is 2.rtf, which opens.
    MainForm->MRU->items()[3]->trigger();
    EXPECT_EQ(active()->caption(), file("2.rtf"));
    EXPECT_EQ(MainForm->MRU->strings(),
              QStringList({file("3.rtf"), file("5.rtf"), file("4.rtf"), file("2.rtf")}));
}

TEST_F(EditorTest, CommandLineOpensInOrderWithAbsolutePathsAndOneBoxPerMissingFile)
{
    testsupport::writeFile(file("a.rtf"), "{\\rtf1 A\\par}");
    testsupport::writeFile(file("b.txt"), "B");
    const QString odd = file("with space, \"quote\" & ünï.rtf");
    testsupport::writeFile(odd, "odd");
    QDir().mkdir(file("folder"));
    const QString old = QDir::currentPath();
    // The relative command-line names resolve against this folder, which is restored once they
    // have opened.
    QDir::setCurrent(dir.path());
    // The missing file and the folder each give one box; the three real files open in order.
    start({"a.rtf", file("missing.rtf"), "folder", odd, "b.txt"});
    QApplication::processEvents();
    QDir::setCurrent(old);
    EXPECT_EQ(boxTexts(), QStringList({"Unable to open document", "Unable to open document"}));
    // Captions keep each argument as given, while FileName below holds the absolute path.
    EXPECT_EQ(captions(), QStringList({"a.rtf", odd, "b.txt"}));
    EXPECT_EQ(active()->caption(), "b.txt");
    EXPECT_EQ(active()->FileName, file("b.txt"));
    EXPECT_TRUE(active()->PlainText);
    // The recent list has the last opened file first.
    EXPECT_EQ(MainForm->MRU->strings(), QStringList({file("b.txt"), odd, file("a.rtf")}));
    // Later activations open nothing again.
    MainForm->FormActivate();
    EXPECT_EQ(MainForm->documentWindows().size(), 3);
}

TEST_F(EditorTest, SaveKeepsTheOldFileWholeWhenItCannotWrite)
{
    start();
    testsupport::writeFile(file("a.rtf"), "{\\rtf1 first\\par}");
    testsupport::writeFile(file("b.rtf"), "{\\rtf1 second\\par}");
    MainForm->OpenDocument(file("a.rtf"));
    TMDIChild *a = active();
    MainForm->OpenDocument(file("b.rtf"));
    // The caret is at the start of b, so the text becomes xsecond.
    type("x");
    // Save as onto an existing file replaces it without a question.
    choose(file("a.rtf"));
    MainForm->FileSaveAsItem->trigger();
    EXPECT_TRUE(testsupport::readFile(file("a.rtf")).contains("xsecond"));
    // ... and Save of the first document then writes its own text there.
    MainForm->MainMdiArea->setActiveSubWindow(a->frame());
    MainForm->SaveItem->trigger();
    EXPECT_TRUE(testsupport::readFile(file("a.rtf")).contains("first"));
    // b.rtf is untouched because Save as moved the second document onto a.rtf.
    EXPECT_EQ(testsupport::readFile(file("b.rtf")), "{\\rtf1 second\\par}");

    // Save as cancelled changes nothing; a target that cannot be created keeps the document
    // modified under its old name.
    type("y");
    // The next dialog is cancelled.
    user.thenReject();
    MainForm->FileSaveAsItem->trigger();
    EXPECT_EQ(active()->caption(), file("a.rtf"));
    // A plain file named blocker means no path beneath it can be created.
    testsupport::writeFile(file("blocker"), "");
    active()->FileName = file("blocker/a.rtf");
    MainForm->SaveItem->trigger();
    EXPECT_EQ(boxTexts(), QStringList({"Unable to save document"}));
    EXPECT_TRUE(edit()->modified());
    EXPECT_TRUE(testsupport::readFile(file("a.rtf")).contains("first"));
    // A folder that carries a document's name cannot be written as a file.
    QDir(dir.path()).mkdir("sub.rtf");
    active()->FileName = file("sub.rtf");
    MainForm->SaveItem->trigger();
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_TRUE(QFileInfo(file("sub.rtf")).isDir());
    // A file without write bits is kept byte for byte, also when the superuser saves.
    testsupport::writeFile(file("locked.rtf"), "{\\rtf1 locked\\par}");
    // Read-only for owner and group, with no write bit for anyone.
    QFile::setPermissions(file("locked.rtf"), QFile::ReadOwner | QFile::ReadGroup);
    active()->FileName = file("locked.rtf");
    MainForm->SaveItem->trigger();
    EXPECT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(testsupport::readFile(file("locked.rtf")), "{\\rtf1 locked\\par}");
    EXPECT_TRUE(edit()->modified());
}

TEST_F(EditorTest, TheTypeChosenInSaveAsSetsTheExtensionAndTheType)
{
    start();
    newDocument();
    type("line one");
    QTest::keyClick(edit(), Qt::Key_Return);
    type("line two");
    user.then([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // selectNameFilter only changes the selection; emitting filterSelected as well runs the
        // editor's reaction to a user's choice, which sets the default suffix checked next.
        files->selectNameFilter(files->nameFilters().value(1));
        emit files->filterSelected(files->nameFilters().value(1));
        EXPECT_EQ(files->defaultSuffix(), "txt");
        files->selectFile(file("plain"));
        static_cast<QDialog *>(files)->accept();
    });
    MainForm->FileSaveAsItem->trigger();
    // The txt suffix was added to the name, and the two paragraphs are joined by CR LF.
    EXPECT_EQ(testsupport::readFile(file("plain.txt")), "line one\r\nline two");
    EXPECT_TRUE(active()->PlainText);
    // The next Save as starts from the document's own file and type.
    user.then([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        EXPECT_EQ(files->selectedNameFilter(), "Text documents (*.txt)");
        EXPECT_EQ(files->defaultSuffix(), "txt");
        EXPECT_EQ(files->selectedFiles().value(0), file("plain.txt"));
        files->reject();
    });
    MainForm->FileSaveAsItem->trigger();
}

} // namespace

namespace {

TEST_F(EditorTest, DamagedBinaryAndEmptyFilesOpenWithWhatCanBeRead)
{
    // 7919 is odd, so i times 7919 modulo 256 runs through every byte value once in each run of
    // 256 bytes.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) & 0xff));
    // A cut-off Rich Text file, unbalanced braces, byte noise and an empty file; each must still
    // open a window.
    const std::pair<const char *, QByteArray> cases[] = {
        {"cut.rtf",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 kept text\\b bold{\\pict\\pngblip 89504e"},
        {"unbalanced.rtf", "{\\rtf1 one}}}}\\par two{{{{"},
        {"binary.rtf", binary},
        {"empty.txt", ""},
    };
    start();
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        testsupport::writeFile(file(name), bytes);
        MainForm->OpenDocument(file(name));
        ASSERT_NE(active(), nullptr);
        EXPECT_EQ(active()->caption(), file(name));
        EXPECT_FALSE(edit()->modified());
    }
    // None of the four damaged or empty files shows a box.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(MainForm->documentWindows().size(), 4);
    // The text before the cut-off point of the first file survives.
    EXPECT_TRUE(MainForm->documentWindows()[0]->ChildEdit->text().startsWith("kept text"));
}

} // namespace
