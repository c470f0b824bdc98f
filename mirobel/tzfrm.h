#pragma once

// The world clocks: four analog clocks side by side, each with a list of 60 cities under it.
// Each clock shows the computer's local time of day moved by the city's whole-hour offset from
// UTC and by the bias of the computer's standard time. The main window's fields TZLI1 to TZLI4
// hold the four picks while the program runs; the window keeps no copy and writes them to the
// settings key when it is freed. Its menu command makes it and frees it again; a close that
// reaches it another way (the window manager's) only hides it.

#include <QTime>
#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;

namespace platform::ui {
class Clock;
}

namespace mirobel {

class TMainForm;

// The standard-time offset from UTC in hours of each city of the lists, in list order.
extern const std::array<int, 60> CityHourOffsets;

class TTZForm : public QWidget
{
    Q_OBJECT
public:
    // Reads and writes the picks through `owner`, also while the program ends.
    explicit TTZForm(TMainForm *owner);
    // Runs FormDestroy.
    ~TTZForm() override;

    // --- Components ---
    QGroupBox *TZGroupBox;
    platform::ui::Clock *WTDigiClock1, *WTDigiClock2, *WTDigiClock3, *WTDigiClock4;
    QComboBox *WTListBox1, *WTListBox2, *WTListBox3, *WTListBox4;

    // --- Handlers ---
    // A city picked in list k: its position into the main window's TZLIk.
    void WTListBox1Change();
    void WTListBox2Change();
    void WTListBox3Change();
    void WTListBox4Change();
    // The time clock k shows for the local time of day.
    void WTDigiClock1GetTime(QTime &time);
    void WTDigiClock2GetTime(QTime &time);
    void WTDigiClock3GetTime(QTime &time);
    void WTDigiClock4GetTime(QTime &time);
    // Clears the main window's TZFormOpen and writes TZLI1 to TZLI4 to the settings key; a key
    // that is missing or cannot be written is passed over in silence.
    void FormDestroy();

private:
    struct Pair;
    static const std::array<Pair, 4> &pairs();

    void setupUi();
    void connectHandlers();
    void listChanged(const Pair &pair);
    void clockTime(const Pair &pair, QTime &time) const;

    TMainForm *m_owner;
};

extern TTZForm *TZForm;

} // namespace mirobel
