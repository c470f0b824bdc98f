#pragma once

// The main program in this process for the record windows' tests: the six empty tables in a
// temporary base folder, a temporary registry file whose "Path" points there, and the windows
// made and freed as start-up and the end of the program make and free them.

#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "mirobel/startup.h"
#include "platform/data/clientdataset.h"
#include "tests/mirobel/mirobelfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/tempfolders.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace recordstest {

class RecordsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mirobel::TSettings defaults;
        mirobel::readSettingsKey(defaults, {}); // the key as the first start leaves it
        mirobeltest::stageTables(base.path());
        mirobeltest::writeSettings(
            [&](platform::registry::Registry &r) { r.writeString("Path", base.path()); });
    }
    void TearDown() override { mirobel::freeWindows(); }

    void start() { ASSERT_NO_THROW(mirobel::createWindows(false)); }
    // Closes the program as its close does (tables and settings written) and starts it again.
    void restart()
    {
        ASSERT_TRUE(mirobel::MainForm->closeSequence());
        mirobel::freeWindows();
        start();
    }

    // The record window's child window in the main window's frame.
    static QMdiSubWindow *frame(const QWidget *form)
    {
        return qobject_cast<QMdiSubWindow *>(form->parentWidget());
    }
    // Brings the window to the front as a click on it does.
    static void activate(const QWidget *form)
    {
        mirobel::MainForm->MainMdiArea->setActiveSubWindow(frame(form));
    }

    // Appends `count` rows whose `field` is "<text> <n>" and posts each.
    static void addRows(platform::data::ClientDataSet *table, int count,
                        const char *field = nullptr, const QString &text = QStringLiteral("Row"))
    {
        for (int n = 1; n <= count; ++n) {
            table->append();
            if (field)
                table->fieldByName(QLatin1String(field))->setAsString(text + QString::number(n));
            table->post();
        }
    }

    testsupport::TempRegistry registryFile;
    testsupport::TempBaseFolder base;
    testsupport::MessageBoxRecorder boxes;
};

} // namespace recordstest
