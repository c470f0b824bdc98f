#include "mirobel/settings.h"

#include <array>

namespace mirobel {

namespace {

using S = TSettings;

// The read order of LoadSettings.
const SettingDef readOrder[] = {
    {"Path", &S::Path},
    {"PulseDial", &S::PulseDial},
    {"UseCityPrefics", &S::UseCityPrefics},
    {"UseOutPrefics", &S::UseOutPrefics},
    {"CityPrefics", &S::CityPrefics},
    {"OutPrefics", &S::OutPrefics},
    {"WinState", &S::WinState},
    {"WinL", &S::WinL},
    {"WinT", &S::WinT},
    {"WinW", &S::WinW},
    {"WinH", &S::WinH},
    {"CWinState", &S::CWinState},
    {"CWinL", &S::CWinL},
    {"CWinT", &S::CWinT},
    {"CWinW", &S::CWinW},
    {"CWinH", &S::CWinH},
    {"NWinState", &S::NWinState},
    {"NWinL", &S::NWinL},
    {"NWinT", &S::NWinT},
    {"NWinW", &S::NWinW},
    {"NWinH", &S::NWinH},
    {"CldWinState", &S::CldWinState},
    {"CldWinL", &S::CldWinL},
    {"CldWinT", &S::CldWinT},
    {"CldWinW", &S::CldWinW},
    {"CldWinH", &S::CldWinH},
    {"ClWinState", &S::ClWinState},
    {"ClWinL", &S::ClWinL},
    {"ClWinT", &S::ClWinT},
    {"ClWinW", &S::ClWinW},
    {"ClWinH", &S::ClWinH},
    {"MWinState", &S::MWinState},
    {"MWinL", &S::MWinL},
    {"MWinT", &S::MWinT},
    {"MWinW", &S::MWinW},
    {"MWinH", &S::MWinH},
    {"ContactsPos", &S::ContactsPos},
    {"OverviewPos", &S::OverviewPos},
    {"NotesPos", &S::NotesPos},
    {"NotesTreePos", &S::NotesTreePos},
    {"MailPos", &S::MailPos},
    {"SchedulePos", &S::SchedulePos},
    {"CalendarPos", &S::CalendarPos},
    {"CallsPos", &S::CallsPos},
    {"CSIndex", &S::CSIndex},
    {"NSIndex", &S::NSIndex},
    {"STIndex", &S::STIndex},
    {"SSIndex", &S::SSIndex},
    {"CLIndex", &S::CLIndex},
    {"MIndex", &S::MIndex},
    {"MailUser", &S::MailUser},
    {"MailPass", &S::MailPass},
    {"POPMailHost", &S::POPMailHost},
    {"SMTPMailHost", &S::SMTPMailHost},
    {"SMTPMailSender", &S::SMTPMailSender},
    {"SMTPMailAddress", &S::SMTPMailAddress},
    {"POPMailPort", &S::POPMailPort},
    {"SMTPMailPort", &S::SMTPMailPort},
    {"MailDeleteOnRead", &S::MailDeleteOnRead},
    {"MailDisconnect", &S::MailDisconnect},
    {"MailUseMAPI", &S::MailUseMAPI},
    {"MailTimeOut", &S::MailTimeOut},
    {"SyncHost", &S::SyncHost},
    {"MailBreakRC", &S::MailBreakRC},
    {"SynchBreakRC", &S::SynchBreakRC},
    {"TZLI1", &S::TZLI1},
    {"TZLI2", &S::TZLI2},
    {"TZLI3", &S::TZLI3},
    {"TZLI4", &S::TZLI4},
    {"Splash", &S::Splash},
    {"MinimizeToTray", &S::MinimizeToTray},
};

const char *const options[] = {
    "PulseDial",       "UseCityPrefics", "UseOutPrefics", "CityPrefics",      "OutPrefics",
    "Splash",          "MailUser",       "POPMailHost",   "SMTPMailHost",     "SMTPMailSender",
    "SMTPMailAddress", "POPMailPort",    "SMTPMailPort",  "MailDeleteOnRead", "MailDisconnect",
    "MailUseMAPI",     "SyncHost",       "MailTimeOut",   "MailBreakRC",      "SynchBreakRC",
    "CSIndex",         "NSIndex",        "STIndex",       "SSIndex",          "CLIndex",
    "MIndex",          "MinimizeToTray",
};

static_assert(std::size(readOrder) == CreatedValueCount + 1, "every value plus MailPass");

} // namespace

std::span<const SettingDef> settingsReadOrder()
{
    return readOrder;
}

std::span<const char *const> optionNames()
{
    return options;
}

const SettingDef *findSetting(QStringView name)
{
    for (const auto &def : readOrder) {
        if (name.compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

} // namespace mirobel
