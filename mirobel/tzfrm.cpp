#include "mirobel/tzfrm.h"

#include "mirobel/component.h"
#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "platform/os/systemclock.h"
#include "platform/registry/registry.h"
#include "platform/ui/clock.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/screencentre.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QStringList>
#include <QToolButton>

#include <iterator>

namespace mirobel {

TTZForm *TZForm = nullptr;

using platform::ui::Clock;

namespace {

constexpr int HelpContext = 48;
constexpr int ClientWidth = 601, ClientHeight = 217;
constexpr int ClockSize = 130, ClockTop = 16, ListTop = 162;
// Where a stored position outside the list points a clock: "Nairobi", the first start's pick.
constexpr int FallbackPosition = 29;
constexpr int SecondsPerHour = 3600;

struct City
{
    const char *name;
    int offset; // hours east of UTC, standard time
};

// The texts are the lists' own, spelling and the tab after "Budapest" included.
constexpr City Cities[] = {
    {"Alma-Ata", +5},
    {"Amsterdam", +1},
    {"Astana", +5},
    {"Baku", +4},
    {"Beograd", +1},
    {"Berlin", +1},
    {"Bern", +1},
    {"Bogota", -5},
    {"Brussel", +1},
    {"Budapest\t", +1},
    {"Bucuresti", +2},
    {"Buenos Aires", -3},
    {"Cairo", +2},
    {"Canberra", +10},
    {"Djakarta", +7},
    {"Dublin", 0},
    {"Edinburgh", 0},
    {"Ekaterinburg", +5},
    {"Hanoi", +7},
    {"Helsinki", +2},
    {"Hongkong", +8},
    {"Kyoto", +9},
    {"Lima", -5},
    {"Lisboa", 0},
    {"London", 0},
    {"Madrid", +1},
    {"Melbourne", +10},
    {"Mehico", -6},
    {"Moscow", +3},
    {"Nairobi", +3},
    {"Novosibirsk", +7},
    {"Oakland", -8},
    {"Omsk", +6},
    {"Osaka", +9},
    {"Paris", +1},
    {"Pekin", +8},
    {"Prague", +1},
    {"Pretoria", +2},
    {"Riga", +2},
    {"Pome", +1},
    {"Saint-Petersburg", +3},
    {"Sarajevo", +1},
    {"Seul", +9},
    {"Sydney", +10},
    {"Singapore", +8},
    {"Skoplje", +1},
    {"Sofia", +2},
    {"Stockholm", +1},
    {"Tallin", +2},
    {"Tashkent", +5},
    {"Taipei", +8},
    {"Tbilisi", +4},
    {"Tokyo", +9},
    {"Vilnus", +2},
    {"Vladivostok", +10},
    {"Volgograd", +3},
    {"Warszawa", +1},
    {"Wien", +1},
    {"Yakutsk", +9},
    {"Zagreb", +1},
};
static_assert(std::size(Cities) == 60);

bool inList(int position)
{
    return position >= 0 && position < int(std::size(Cities));
}

} // namespace

const std::array<int, 60> CityHourOffsets = [] {
    std::array<int, 60> offsets{};
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = Cities[i].offset;
    return offsets;
}();

// A clock, the list under it, the main window's field of both and the setting it is written
// to, and their handlers.
struct TTZForm::Pair
{
    Clock *TTZForm::*clock;
    const char *clockName;
    QComboBox *TTZForm::*list;
    const char *listName;
    int TSettings::*field;
    const char *setting;
    int left;
    void (TTZForm::*change)();
    void (TTZForm::*getTime)(QTime &);
};

const std::array<TTZForm::Pair, 4> &TTZForm::pairs()
{
#define KEPT_IN(member) &TTZForm::member, #member
    static const std::array<Pair, 4> table = {{
        {KEPT_IN(WTDigiClock1), KEPT_IN(WTListBox1), &TSettings::TZLI1, "TZLI1", 8,
         &TTZForm::WTListBox1Change, &TTZForm::WTDigiClock1GetTime},
        {KEPT_IN(WTDigiClock2), KEPT_IN(WTListBox2), &TSettings::TZLI2, "TZLI2", 152,
         &TTZForm::WTListBox2Change, &TTZForm::WTDigiClock2GetTime},
        {KEPT_IN(WTDigiClock3), KEPT_IN(WTListBox3), &TSettings::TZLI3, "TZLI3", 296,
         &TTZForm::WTListBox3Change, &TTZForm::WTDigiClock3GetTime},
        {KEPT_IN(WTDigiClock4), KEPT_IN(WTListBox4), &TSettings::TZLI4, "TZLI4", 440,
         &TTZForm::WTListBox4Change, &TTZForm::WTDigiClock4GetTime},
    }};
#undef KEPT_IN
    return table;
}

TTZForm::TTZForm(TMainForm *owner) : QWidget(owner), m_owner(owner)
{
    setupUi();
    connectHandlers();
    m_owner->shareMenuKeys(this);

    m_owner->TZFormOpen = true;
    for (const Pair &pair : pairs()) {
        QComboBox *list = this->*pair.list;
        const QSignalBlocker quiet(list);
        const int stored = m_owner->*pair.field;
        list->setCurrentIndex(inList(stored) ? stored : -1);
    }
}

TTZForm::~TTZForm()
{
    platform::ui::guard([this] { FormDestroy(); });
}

void TTZForm::setupUi()
{
    setObjectName("TZForm");
    setWindowTitle("Time zones");
    // A dialog border without border icons: no close box, no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ClientWidth, ClientHeight);
    platform::ui::setHelpContext(this, HelpContext);

    TZGroupBox = makeComponent<QGroupBox>("TZGroupBox", this);
    TZGroupBox->setGeometry(0, 0, ClientWidth, ClientHeight);

    QStringList cities;
    for (const City &city : Cities)
        cities << QString::fromLatin1(city.name);
    for (const Pair &pair : pairs()) {
        auto *clock = makeComponent<Clock>(pair.clockName, TZGroupBox);
        clock->setFace(Clock::Face::Analog);
        clock->setGeometry(pair.left, ClockTop, ClockSize, ClockSize);
        this->*pair.clock = clock;

        auto *list = makeComponent<QComboBox>(pair.listName, TZGroupBox);
        list->setEditable(false);
        list->addItems(cities);
        list->setGeometry(pair.left, ListTop, ClockSize, list->sizeHint().height());
        this->*pair.list = list;
    }

    platform::ui::centreWhenShown(this);
}

void TTZForm::connectHandlers()
{
    for (const Pair &pair : pairs()) {
        // Only a pick of the user's: positions set by the program raise nothing.
        platform::ui::connectGuarded(this->*pair.list, &QComboBox::activated, this, pair.change);
        (this->*pair.clock)->setGetTime([this, getTime = pair.getTime](QTime local) {
            (this->*getTime)(local);
            return local;
        });
    }
}

void TTZForm::listChanged(const Pair &pair)
{
    m_owner->*pair.field = (this->*pair.list)->currentIndex();
}

void TTZForm::WTListBox1Change()
{
    listChanged(pairs()[0]);
}

void TTZForm::WTListBox2Change()
{
    listChanged(pairs()[1]);
}

void TTZForm::WTListBox3Change()
{
    listChanged(pairs()[2]);
}

void TTZForm::WTListBox4Change()
{
    listChanged(pairs()[3]);
}

// The local time of day moved by the whole hours of the computer's standard-time bias
// (truncated toward zero: a half-hour zone loses its half hour) and the city's offset, modulo
// a day. Summer time is not taken out: on summer time every clock runs an hour ahead.
void TTZForm::clockTime(const Pair &pair, QTime &time) const
{
    const int stored = m_owner->*pair.field;
    const int city = inList(stored) ? stored : FallbackPosition;
    const int hours =
        platform::os::systemClock().standardBias() / SecondsPerHour + CityHourOffsets[city];
    time = time.addSecs(hours * SecondsPerHour);
}

void TTZForm::WTDigiClock1GetTime(QTime &time)
{
    clockTime(pairs()[0], time);
}

void TTZForm::WTDigiClock2GetTime(QTime &time)
{
    clockTime(pairs()[1], time);
}

void TTZForm::WTDigiClock3GetTime(QTime &time)
{
    clockTime(pairs()[2], time);
}

void TTZForm::WTDigiClock4GetTime(QTime &time)
{
    clockTime(pairs()[3], time);
}

void TTZForm::FormDestroy()
{
    m_owner->TZFormOpen = false;
    try {
        platform::registry::Registry registry = settingsRegistry();
        registry.beginBatch(); // the four in one read-modify-write of the store
        if (registry.openKey(QLatin1String(SettingsKey), false))
            for (const Pair &pair : pairs())
                registry.writeInteger(QLatin1String(pair.setting), m_owner->*pair.field);
        registry.commitBatch();
    } catch (const std::exception &) {
        // The picks stay in the main window's fields until the program ends.
    }
}

// "Time zones": makes the window, or frees the one there is (which writes the picks). The item
// and the button flip themselves when used, so both are set from the state, not flipped.
void TMainForm::MMTZItemClick()
{
    if (TZFormOpen) {
        freeForm(TZForm);
    } else {
        createForm(TZForm, this);
        TZForm->show();
    }
    MMTZItem->setChecked(TZFormOpen);
    MTZButton->setChecked(TZFormOpen);
}

} // namespace mirobel
