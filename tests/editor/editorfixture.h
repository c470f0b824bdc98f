#pragma once

// The editor's main window in this process, offscreen: a temporary settings file, message
// boxes recorded and answered, modal dialogs scripted, the beep counted, the notification area
// forced present or absent, and a folder for documents.

#include "editor/childwin.h"
#include "editor/main.h"
#include "platform/registry/registry.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/beep.h"
#include "platform/ui/fontcombobox.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/mrumanager.h"
#include "platform/ui/panelstatusbar.h"
#include "platform/ui/spinedit.h"
#include "platform/ui/systemtray.h"
#include "platform/ui/trayicon.h"
#include "tests/support/files.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/modalscripter.h"
#include "tests/support/tempfolders.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace editortest {

using editor::MainForm;
using editor::TMainForm;
using editor::TMDIChild;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::ui::setSystemTrayCheck([] { return false; });
        platform::ui::setBeepHandler([this] { ++beeps; });
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        stop();
        platform::ui::setBeepHandler({});
        platform::ui::setSystemTrayCheck({});
    }

    // Makes and shows the main window; the command line opens once events run.
    void start(const QStringList &commandLine = {})
    {
        MainForm = new TMainForm(commandLine);
        MainForm->show();
        QApplication::processEvents();
    }
    // Closes the window as the user would; false when it stayed open.
    bool closeMain() { return MainForm->close(); }
    // Ends the window (its settings are written when it was not closed).
    void stop()
    {
        delete MainForm;
        MainForm = nullptr;
    }

    QString file(const QString &name) const { return dir.filePath(name); }
    TMDIChild *active() const { return MainForm->activeChild(); }
    platform::richtext::RichEdit *edit() const { return active()->ChildEdit; }
    TMDIChild *newDocument()
    {
        MainForm->NewItem->trigger();
        return active();
    }
    // Types text at the caret as keys.
    void type(const QString &text) { QTest::keyClicks(edit(), text); }

    // The next modal dialog is a file dialog that chooses the path, in the filter (from 1)
    // when one is given.
    void choose(const QString &path, int filter = 0)
    {
        user.then([path, filter](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_NE(files, nullptr) << dialog->objectName().toStdString();
            if (filter > 0)
                files->selectNameFilter(files->nameFilters().value(filter - 1));
            files->selectFile(path);
            static_cast<QDialog *>(files)->accept();
        });
    }

    // A value of the editor's key, or of its recent-file subkey.
    QString stored(const QString &name, bool recent = false) const
    {
        platform::registry::Registry registry;
        if (!registry.openKey(QLatin1String(editor::EditorKey), false) ||
            (recent && !registry.openKey(QLatin1String(editor::RecentFilesKey), false)) ||
            !registry.valueExists(name))
            return QStringLiteral("<none>");
        try {
            return QString::number(registry.readInteger(name));
        } catch (const std::exception &) {
            return registry.readString(name);
        }
    }
    template <typename Fill> void writeEditorKey(Fill &&fill, const char *key = editor::EditorKey)
    {
        platform::registry::Registry registry;
        ASSERT_TRUE(registry.openKey(QLatin1String(key), true));
        fill(registry);
    }

    // Every box's text, in order.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : boxes.boxes())
            texts << box.text;
        return texts;
    }

    testsupport::TempRegistry registryFile;
    testsupport::MessageBoxRecorder boxes;
    testsupport::ModalScripter user;
    QTemporaryDir dir;
    int beeps = 0;
};

} // namespace editortest
