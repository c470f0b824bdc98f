// The editor's frame in this process: its settings, which commands are enabled when, how the
// program closes with modified documents, the tray, the keys and the About box.
#include "tests/editor/editorfixture.h"
#include "tests/os/fake_xdg_open.h"

#include "platform/os/help.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/aboutform.h"
#include "platform/ui/linklabel.h"
#include "platform/ui/mrumanager.h"
#include "platform/ui/panelstatusbar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QToolButton>

using namespace editortest;

namespace {

// The window's outer position and its size, as the settings hold them.
QRect bounds()
{
    // pos() is the frame's outer corner and size() the window's own size; the exit test moves to
    // 60,70, resizes to 640x480 and finds those four numbers stored as WinL, WinT, WinW and WinH.
    return QRect(MainForm->pos(), MainForm->size());
}

// --- Settings ---

TEST_F(EditorTest, FirstStartCreatesTheKeyWithTheDefaultsAndPlacesTheWindowThere)
{
    start();
    // With no key at all the window takes the defaults 20,20,600,400 and is not maximised.
    EXPECT_EQ(bounds(), QRect(20, 20, 600, 400));
    EXPECT_FALSE(MainForm->isMaximized());
    EXPECT_TRUE(MainForm->MRU->strings().isEmpty());
    // The first start writes all five values at once; WinState 0 is the normal state, 2 being the
    // maximised one as the exit test shows.
    const QStringList expected = {"0", "20", "20", "600", "400"};
    QStringList values;
    for (const char *name : {"WinState", "WinL", "WinT", "WinW", "WinH"})
        values << stored(name);
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EditorTest, AMissingValueEndsTheReadingAndLeavesTheRecentListEmpty)
{
    // WinT is missing after WinL: reading stops there, so WinL 55 is kept, the rest stay default
    // and the recent list is never read although Item_0 is present.
    writeEditorKey([](platform::registry::Registry &r) {
        r.writeInteger("WinState", 0);
        r.writeInteger("WinL", 55);
        r.openKey(QLatin1String(editor::RecentFilesKey), true);
        r.writeString("Item_0", "/docs/a.rtf");
    });
    start();
    EXPECT_EQ(bounds(), QRect(55, 20, 600, 400));
    EXPECT_TRUE(MainForm->MRU->strings().isEmpty());
}

TEST_F(EditorTest, StoredPlacementAndRecentListAreReadInOrder)
{
    struct Case
    {
        int state;
        bool maximized;
        QSize normal; // the restored size
    };
    // State 0 places the window at the stored 31,42 with the stored 500x300; state 2 maximises it
    // and state 7 does not, and both leave the restored size at the form description's 776x505
    // instead of the stored size.
    const Case cases[] = {
        {0, false, QSize(500, 300)},
        {2, true, QSize(776, 505)}, // the form description's bounds
        {7, false, QSize(776, 505)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        writeEditorKey([&](platform::registry::Registry &r) {
            r.writeInteger("WinState", c.state);
            r.writeInteger("WinL", 31);
            r.writeInteger("WinT", 42);
            r.writeInteger("WinW", 500);
            r.writeInteger("WinH", 300);
            r.openKey(QLatin1String(editor::RecentFilesKey), true);
            r.writeString("Item_0", "/docs/new.rtf");
            // The empty Item_1 is skipped and the others keep their order.
            r.writeString("Item_1", "");
            r.writeString("Item_2", "/docs/Old & odd.txt");
            r.writeString("Item_3", "/docs/oldest.rtf");
        });
        start();
        EXPECT_EQ(MainForm->isMaximized(), c.maximized);
        EXPECT_EQ(MainForm->normalGeometry().size(), c.normal);
        if (!c.maximized) {
            EXPECT_EQ(MainForm->pos(), c.state == 0 ? QPoint(31, 42) : QPoint(194, 148));
        }
        EXPECT_EQ(MainForm->MRU->strings(),
                  QStringList({"/docs/new.rtf", "/docs/Old & odd.txt", "/docs/oldest.rtf"}));
        QStringList captions;
        for (const QAction *item : MainForm->MRU->items())
            captions << item->text();
        // Captions are numbered from &1 and the path's & is doubled, so the menu shows it
        // literally rather than as a mnemonic.
        EXPECT_EQ(captions, QStringList({"&1 /docs/new.rtf", "&2 /docs/Old && odd.txt",
                                         "&3 /docs/oldest.rtf"}));
        // The recent items end the File menu.
        EXPECT_EQ(MainForm->File1->actions().last(), MainForm->MRU->items().last());
        // Stopped each round so the next case starts with its own key.
        stop();
    }
}

TEST_F(EditorTest, ExitWritesPlacementAndTheRecentSubkeyWhole)
{
    writeEditorKey([](platform::registry::Registry &r) {
        r.openKey(QLatin1String(editor::RecentFilesKey), true);
        // A value the editor never wrote, in the recent subkey, to show that exit rewrites that
        // subkey whole.
        r.writeString("Stray", "left over");
    });
    start();
    MainForm->move(60, 70);
    MainForm->resize(640, 480);
    // Worked through: after a to e the list keeps the newest four, e,d,c,b, and /a.rtf is gone;
    // adding /b.rtf again moves it to the front, giving b,e,d,c as Item_0 to Item_3.
    for (const char *path : {"/a.rtf", "/b.rtf", "/c.rtf", "/d.rtf", "/e.rtf", "/b.rtf"})
        MainForm->MRU->add(path);
    MainForm->ExitItem->trigger();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_EQ(stored("WinState"), "0");
    EXPECT_EQ(stored("WinL") + "," + stored("WinT") + "," + stored("WinW") + "," + stored("WinH"),
              "60,70,640,480");
    EXPECT_EQ(stored("Item_0", true), "/b.rtf");
    EXPECT_EQ(stored("Item_1", true), "/e.rtf");
    EXPECT_EQ(stored("Item_3", true), "/c.rtf"); // the oldest, /a.rtf, fell out
    EXPECT_EQ(stored("Item_4", true), "<none>");
    EXPECT_EQ(stored("Stray", true), "<none>");

    // Maximised at exit: the next start opens maximised.
    stop();
    start();
    MainForm->showMaximized();
    // Closing the frame itself, not the Exit item, also stores the state.
    ASSERT_TRUE(closeMain());
    EXPECT_EQ(stored("WinState"), "2");
    stop();
    start();
    EXPECT_TRUE(MainForm->isMaximized());
}

TEST_F(EditorTest, ASettingsStoreThatCannotBeMadeShowsTheErrorAtStartAndExit)
{
    // A plain file where the registry's folder would be, so the settings store can't be created.
    testsupport::writeFile(file("blocker"), "a file, not a folder");
    qputenv("MIROBEL_REGISTRY", QFile::encodeName(file("blocker/registry.reg")));
    start();
    // One error box at start; the window falls back to the defaults, MinimizeToTray stays off, and
    // closing shows the same error a second time.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "Error in system registry");
    EXPECT_EQ(boxes.single().title, "Penvora");
    EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Stop);
    EXPECT_EQ(bounds(), QRect(20, 20, 600, 400));
    EXPECT_FALSE(MainForm->MinimizeToTray);
    ASSERT_TRUE(closeMain());
    EXPECT_EQ(boxTexts(), QStringList({"Error in system registry", "Error in system registry"}));
}

// --- Tray ---

TEST_F(EditorTest, MinimizingHidesIntoTheTrayOnlyWhereThereIsOne)
{
    // MinimizeToTray lives under the main program key, not the editor's key.
    writeEditorKey([](platform::registry::Registry &r) { r.writeBool("MinimizeToTray", true); },
                   editor::MainProgramKey);
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        // The check replaces the real query for a system tray, so both answers are tried on any
        // machine.
        platform::ui::setSystemTrayCheck([=] { return available; });
        start();
        ASSERT_TRUE(MainForm->MinimizeToTray);
        MainForm->showMinimized();
        // Lets the minimise state change be handled before visibility is checked.
        QApplication::processEvents();
        EXPECT_EQ(MainForm->isVisible(), !available);
        EXPECT_EQ(MainForm->PNVTrayIcon->active(), available);
        if (available) {
            // Only a double click restores; a single click does nothing.
            auto *icon = MainForm->PNVTrayIcon->findChild<QSystemTrayIcon *>();
            emit icon->activated(QSystemTrayIcon::Trigger);
            EXPECT_FALSE(MainForm->isVisible());
            emit icon->activated(QSystemTrayIcon::DoubleClick);
            EXPECT_TRUE(MainForm->isVisible());
            EXPECT_FALSE(MainForm->isMinimized());
            // Restoring also takes the icon out of the tray.
            EXPECT_FALSE(MainForm->PNVTrayIcon->active());
        }
        stop();
    }
}

// --- Command state ---

struct CommandState
{
    // A flag that names two controls is true only when both are enabled.
    bool save, close, undo, cut, cutItem, clear, paste, objectProps, bold, cascade;
    bool operator==(const CommandState &) const = default;
};

std::ostream &operator<<(std::ostream &os, const CommandState &s)
{
    return os << "save " << s.save << " close " << s.close << " undo " << s.undo << " cut " << s.cut
              << "/" << s.cutItem << " clear " << s.clear << " paste " << s.paste << " object "
              << s.objectProps << " bold " << s.bold << " cascade " << s.cascade;
}

CommandState commandState()
{
    TMainForm *f = MainForm;
    return {f->SaveToolButton->isEnabled() && f->SaveItem->isEnabled(),
            f->FileCloseItem->isEnabled(),
            f->UndoToolButton->isEnabled() && f->UndoItem->isEnabled(),
            f->CutToolButton->isEnabled() && f->CopyToolButton->isEnabled(),
            f->CutItem->isEnabled() && f->CopyItem->isEnabled(),
            f->ClearItem->isEnabled(),
            f->PasteToolButton->isEnabled() && f->PasteItem->isEnabled(),
            f->ObjectPropertiesItem->isEnabled(),
            f->BoldToolButton->isEnabled() && f->FontComboBox->isEnabled(),
            f->CascadeWToolButton->isEnabled() && f->WindowCascade1->isEnabled()};
}

TEST_F(EditorTest, CommandsFollowTheDocumentsAndTheSelection)
{
    start();
    // All ten flags off: no document is open.
    const CommandState none{};
    EXPECT_EQ(commandState(), none);
    EXPECT_TRUE(MainForm->NewToolButton->isEnabled());
    EXPECT_TRUE(MainForm->OpenItem->isEnabled());

    // The clipboard changing with no document leaves Paste off.
    QApplication::clipboard()->setText("clip");
    EXPECT_EQ(commandState(), none);

    newDocument();
    // A new, empty document: Save, Close, Paste (the clipboard holds "clip"), Bold and Cascade on;
    // Undo, Cut, Clear and Object Properties off.
    CommandState fresh{true, true, false, false, false, false, true, false, true, true};
    EXPECT_EQ(commandState(), fresh);

    type("hello world");
    CommandState typed = fresh;
    typed.undo = true;
    EXPECT_EQ(commandState(), typed);
    // Panel 1 of the status bar shows the modified state.
    EXPECT_EQ(MainForm->StatusBar->panelText(1), "Modified");

    edit()->setSelection(0, 5);
    CommandState selected = typed;
    selected.cut = selected.cutItem = selected.clear = true;
    EXPECT_EQ(commandState(), selected);

    // An empty clipboard turns Paste off even with a document open.
    QApplication::clipboard()->clear();
    selected.paste = false;
    EXPECT_EQ(commandState(), selected);

    // An embedded object in the selection.
    edit()->loadFromData(testsupport::readFile(
        QStringLiteral(MIROBEL_SOURCE_DIR "/fuzz/corpus/rtf_fuzzer/seed_objects.rtf")));
    // Object Properties follows whether the selection holds an embedded object, not whether the
    // document has one.
    edit()->selectAll();
    EXPECT_TRUE(commandState().objectProps);
    edit()->setSelection(0, 0);
    EXPECT_FALSE(commandState().objectProps);

    // Closing the last window turns everything off and empties panels 0 and 1.
    edit()->setModified(false);
    MainForm->FileCloseItem->trigger();
    EXPECT_EQ(commandState(), none);
    EXPECT_EQ(MainForm->StatusBar->panelText(0), "");
    EXPECT_EQ(MainForm->StatusBar->panelText(1), "");
}

TEST_F(EditorTest, OpeningAMissingFileMakesNoWindow)
{
    start();
    choose(file("missing.rtf"));
    MainForm->OpenItem->trigger();
    EXPECT_EQ(boxTexts(), QStringList({"Unable to open document"}));
    // The failed open leaves no empty window behind.
    EXPECT_TRUE(MainForm->documentWindows().isEmpty());
    EXPECT_FALSE(commandState().save);
}

TEST_F(EditorTest, WindowMenuListsTheDocumentsAndBringsOneToTheFront)
{
    start();
    newDocument();
    TMDIChild *first = active();
    newDocument();
    // A caption with &, to check that it is doubled in the menu.
    active()->setCaption("R&D notes");
    // The Window menu builds its document entries when it is about to show, so the signal is sent
    // by hand.
    emit MainForm->Window1->aboutToShow();
    QStringList entries;
    for (const QAction *a : MainForm->Window1->actions())
        if (a->objectName().startsWith("WindowItem"))
            entries << a->text() + (a->isChecked() ? " *" : "");
    // The active, second document carries the check.
    EXPECT_EQ(entries, QStringList({"&1 Untitled1", "&2 R&&D notes *"}));
    // The next-to-last action is the first document's entry, the last being the second's;
    // triggering it activates the first.
    MainForm->Window1->actions()[MainForm->Window1->actions().size() - 2]->trigger();
    EXPECT_EQ(active(), first);
}

// --- Keys ---

TEST_F(EditorTest, MenuKeysReachTheCommandsInsideTheEditAndDelOnlyWhileClearIsOn)
{
    start();
    newDocument();
    type("abc def");
    // One Ctrl+Z undoes all of the typing, leaving the edit empty.
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "");
    QTest::keyClick(edit(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "abc def");
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit()->selLength(), 7);
    QTest::keyClick(edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "abc def");
    // Del with a selection: Clear. Without one: the character after the caret.
    edit()->setSelection(0, 4);
    QTest::keyClick(edit(), Qt::Key_Delete);
    EXPECT_EQ(edit()->text(), "def");
    edit()->setSelection(0, 0);
    // With no selection Clear is off, so Del is left to the edit.
    ASSERT_FALSE(MainForm->ClearItem->isEnabled());
    QTest::keyClick(edit(), Qt::Key_Delete);
    EXPECT_EQ(edit()->text(), "ef");
    // Pastes "abc def" at the caret, still at 0, in front of "ef".
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "abc defef");
}

// --- Close ---

TEST_F(EditorTest, CloseQuestionAnswers)
{
    struct Case
    {
        const char *name;
        int answer;
        bool hasFile;
        int saveDialog; // 0 none, 1 chooses a file, 2 is cancelled, 3 names an unwritable file
        bool closed;
        QByteArray onDisk;
        QStringList boxes;
    };
    const QString question = "Save changes to %1?";
    using platform::ui::IDCANCEL;
    using platform::ui::IDNO;
    using platform::ui::IDYES;
    // "yes with a file" saves the typed "text" in front of "old" since the caret starts at 0;
    // "yes, new" goes through Save As; cancelling Save As, or naming a file under a plain file,
    // keeps the program open and the target unwritten.
    const Case cases[] = {
        {"no", IDNO, true, 0, true, "old", {}},
        {"yes with a file", IDYES, true, 0, true, "textold", {}},
        {"yes, new", IDYES, false, 1, true, "text", {}},
        {"yes, save as cancelled", IDYES, false, 2, false, "", {}},
        {"yes, cannot write", IDYES, false, 3, false, "", {"Unable to save document"}},
        {"cancel", IDCANCEL, true, 0, false, "old", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = file(QStringLiteral("%1.txt").arg(c.name));
        start();
        if (c.hasFile) {
            testsupport::writeFile(target, "old");
            MainForm->OpenDocument(target);
        } else {
            newDocument();
        }
        type("text");
        const QString caption = active()->caption();
        boxes.clear();
        // The answer goes to the close question, the box every case gets first.
        boxes.answer({c.answer});
        if (c.saveDialog == 1)
            choose(target, 2);
        else if (c.saveDialog == 2)
            user.thenReject();
        else if (c.saveDialog == 3)
            choose(file("blocker/x.txt"), 2);
        // Made after choose() but before closing, so case 3's path lies under a plain file when
        // Save As writes.
        testsupport::writeFile(file("blocker"), "");
        EXPECT_EQ(closeMain(), c.closed);
        QStringList expected = {question.arg(caption)};
        expected += c.boxes;
        EXPECT_EQ(boxTexts(), expected);
        EXPECT_EQ(boxes.boxes()[0].icon, platform::ui::MessageIcon::Question);
        EXPECT_EQ(boxes.boxes()[0].buttons, QList<int>({IDYES, IDNO, IDCANCEL}));
        EXPECT_EQ(testsupport::readFile(target), c.onDisk);
        EXPECT_EQ(MainForm->isVisible(), !c.closed);
        // Every queued dialog answer must have been used.
        EXPECT_EQ(user.pending(), 0u);
        stop();
    }
}

TEST_F(EditorTest, ClosingAsksTheFrontDocumentFirstAndCancelKeepsBothOpen)
{
    start();
    testsupport::writeFile(file("first.rtf"), "");
    MainForm->OpenDocument(file("first.rtf"));
    type("one");
    newDocument();
    type("two");
    TMDIChild *second = active();
    // Yes to the front document, Untitled2, which Save As writes to second.rtf; Cancel to
    // first.rtf, which stops closing with both windows open.
    boxes.answer({platform::ui::IDYES, platform::ui::IDCANCEL});
    choose(file("second.rtf"), 1);
    EXPECT_FALSE(closeMain());
    EXPECT_EQ(boxTexts(), QStringList({"Save changes to Untitled2?",
                                       "Save changes to " + file("first.rtf") + "?"}));
    EXPECT_EQ(MainForm->documentWindows().size(), 2);
    EXPECT_TRUE(testsupport::readFile(file("second.rtf")).startsWith("{\\rtf"));
    // The Yes was carried out before the Cancel: the second document is saved and no longer
    // modified.
    EXPECT_FALSE(second->ChildEdit->modified());
    EXPECT_TRUE(MainForm->isVisible());
    // Questions from here on are answered No.
    boxes.setDefaultAnswer(platform::ui::IDNO);
}

TEST_F(EditorTest, ACloseCancelledAfterTrayExitShowsTheWindowAgain)
{
    platform::ui::setSystemTrayCheck([] { return true; });
    writeEditorKey([](platform::registry::Registry &r) { r.writeBool("MinimizeToTray", true); },
                   editor::MainProgramKey);
    start();
    newDocument();
    type("unsaved");
    MainForm->showMinimized();
    QApplication::processEvents();
    ASSERT_FALSE(MainForm->isVisible());
    // Cancel at the close question that the tray's Exit brings up.
    boxes.answer({platform::ui::IDCANCEL});
    MainForm->TrayExitItem->trigger();
    // The cancelled exit brings the hidden window back and takes the icon out of the tray.
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->PNVTrayIcon->active());
    EXPECT_EQ(MainForm->documentWindows().size(), 1);

    // Exit from the tray with nothing to ask ends the program.
    QSignalSpy closed(MainForm, &TMainForm::closed);
    edit()->setModified(false);
    MainForm->TrayExitItem->trigger();
    EXPECT_EQ(closed.count(), 1);
}

// --- Help, About, hints ---

TEST_F(EditorTest, AboutShowsTheSystemLinesAndOpensTheWebAddress)
{
    start();
    QStringList lines;
    // Runs on the next dialog that opens, the About box.
    user.then([&](QDialog *dialog) {
        auto *about = qobject_cast<platform::ui::TAboutForm *>(dialog);
        ASSERT_NE(about, nullptr);
        lines << about->windowTitle() << about->ProgramLabel->text() << about->OSInfoLabel->text()
              << about->ProcInfoLabel->text() << about->MemInfoLabel->text();
        // FakeXdgOpen records what is handed to the desktop opener; clicking the link label must
        // hand it just the web address.
        FakeXdgOpen desktop;
        QTest::mouseClick(about->MailMeLabel, Qt::LeftButton);
        EXPECT_EQ(desktop.opened(1), QStringList({platform::ui::TAboutForm::webAddress()}));
        dialog->accept();
    });
    MainForm->AboutItem->trigger();
    // The title, the program line and three lines from sysinfo, in that order.
    EXPECT_EQ(lines, QStringList({"About", "Penvora 1.15", platform::os::sysinfo::osLine(),
                                  platform::os::sysinfo::processorLine(),
                                  platform::os::sysinfo::memoryLine()}));
}

TEST_F(EditorTest, HintsGoToTheThirdPanelAndF1OpensTheDocumentContext)
{
    start();
    newDocument();
    // A status tip sent to a toolbar button shows in panel 2.
    QStatusTipEvent tip("Save current document");
    QApplication::sendEvent(MainForm->SaveToolButton, &tip);
    EXPECT_EQ(MainForm->StatusBar->panelText(2), "Save current document");
    // F1 in the edit and F1 in the MDI area give two different help contexts.
    QTest::keyClick(edit(), Qt::Key_F1);
    EXPECT_EQ(platform::os::help::lastContext(), 61);
    QTest::keyClick(MainForm->MainMdiArea, Qt::Key_F1);
    EXPECT_EQ(platform::os::help::lastContext(), 51);
}

} // namespace
