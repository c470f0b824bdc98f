#pragma once

// The Calls window's tests: the program started on a fixed day with the Calls window active,
// dates shown as "dd.MM.yyyy", message boxes titled "Mirobel", and calls added to the log.

#include "mirobel/main.h"
#include "mirobel/records/callschild.h"
#include "platform/data/clientdataset.h"
#include "platform/data/formatsettings.h"
#include "platform/ui/application.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/fakesystemclock.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

namespace recordstest {

// The day the clock shows, at noon.
inline const QDate CallsToday(2001, 3, 9);

class CallsFixture : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        platform::ui::Application().Title = QStringLiteral("Mirobel");
        platform::data::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        clock.setLocalNow(CallsToday, QTime(12, 0));
        start();
        activate(mirobel::CallsForm);
    }
    void TearDown() override
    {
        RecordsFixture::TearDown();
        platform::data::setShortDateFormat(QString());
        platform::ui::Application().Title = QCoreApplication::applicationName();
    }

    static platform::data::ClientDataSet *calls() { return mirobel::MainForm->CallsTable; }
    static void addCall(QDate day, QTime time, const QString &party, const QString &number = {},
                        const QString &type = QStringLiteral("Outcoming"))
    {
        calls()->append();
        calls()->fieldByName("DATE")->setAsDate(day);
        calls()->fieldByName("TIME")->setAsTime(time);
        calls()->fieldByName("AB")->setAsString(party);
        calls()->fieldByName("NUMBER")->setAsString(number);
        calls()->fieldByName("TYPE")->setAsString(type);
        calls()->post();
    }

    testsupport::FakeSystemClock clock;
};

} // namespace recordstest
