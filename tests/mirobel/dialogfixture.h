#pragma once

// The main program in this process for the tests of its dialogs: the windows started over a
// temporary base folder and settings file, a scripted user, and the menu command run with it.

#include "mirobel/main.h"
#include "platform/os/secretstore.h"
#include "platform/registry/registry.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/modalscripter.h"

#include <QAction>
#include <QScreen>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace mirobeltest {

class DialogTest : public recordstest::RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        start();
        // The password comes from the secret store after the start.
        ASSERT_TRUE(platform::os::SecretStore::waitForPending(30000));
    }
    void TearDown() override
    {
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
        RecordsFixture::TearDown();
    }

    // Runs the menu item's command with `step` as the user in the dialog it shows, kept in the
    // global `form`; the command frees the dialog on its way out.
    template <typename Form>
    void openWith(QAction *item, Form *&form, const std::function<void(Form *)> &step)
    {
        user.then([&form, step](QDialog *dialog) {
            ASSERT_EQ(dialog, form);
            step(form);
        });
        item->trigger();
        EXPECT_EQ(user.pending(), 0u);
        EXPECT_EQ(form, nullptr) << "freed by the command";
    }

    // The main key of the settings file.
    static platform::registry::Registry settingsKey()
    {
        platform::registry::Registry registry;
        registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(registry.openKey(QLatin1String(mirobel::SettingsKey), false));
        return registry;
    }

    testsupport::ModalScripter user;
};

// A dialog border (no resizing) and the middle of the screen.
inline void expectFixedAndCentred(const QWidget *dialog)
{
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->frameGeometry().center(), dialog->screen()->availableGeometry().center());
}

} // namespace mirobeltest
