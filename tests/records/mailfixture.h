#pragma once

// The main program in this process for the Mail window's tests, with the window's folders
// shown and messages added as the tests need them.

#include "mirobel/records/mailchild.h"
#include "tests/records/recordsfixture.h"

#include <QComboBox>

#include <initializer_list>
#include <utility>

namespace recordstest {

class MailFixture : public RecordsFixture
{
public:
    static platform::data::ClientDataSet *mail() { return mirobel::MainForm->MailTable; }

    static QString field(const char *name)
    {
        return mail()->fieldByName(QLatin1String(name))->asString();
    }

    // Appends a message to the folder with the fields given.
    static void addMessage(int folder,
                           std::initializer_list<std::pair<const char *, QString>> fields)
    {
        mail()->append();
        mail()->fieldByName("STATE")->setAsInteger(folder);
        for (const auto &[name, value] : fields)
            mail()->fieldByName(QLatin1String(name))->setAsString(value);
        mail()->post();
    }

    // Shows the folder as the folder list does, on its first message.
    static void show(int folder)
    {
        mirobel::MailForm->MailModeComboBox->setCurrentIndex(folder);
        mirobel::MailForm->MailModeComboBoxChange();
        mail()->first();
    }
};

} // namespace recordstest
