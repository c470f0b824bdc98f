#pragma once

// The Calls window: the log of calls shown one day at a time (a month grid picks the day, the
// day filter shows its calls), the dialer that times a call and dials its number through the
// telephony layer's first line device, the note of each call in the rich-text pane, and the
// statistics of one party or number over all days.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"
#include "platform/os/telephony.h"

#include <QWidget>

#include <span>

class QAction;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace platform::ui {
class BevelPanel;
}

namespace mirobel {

class TCallsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCallsForm(QWidget *parent = nullptr);
    // Hangs up a line still open.
    ~TCallsForm() override;

    // --- Components ---
    QWidget *CallsCoolBar;
    platform::ui::BevelPanel *CallsNavPanel;
    QToolButton *CallsSelectorPrevYButton, *CallsSelectorPrevMButton, *CallsSelectorNextMButton,
        *CallsSelectorNextYButton, *CallsSelectorTodayButton;
    QLabel *CallsDatePanel;
    QToolBar *ToolBar1;
    QToolButton *CallsDeleteButton, *CallsStatButton;
    QMenu *CallsStatMenu;
    QAction *CallsStatAbonentItem, *CallsStatNumberItem;

    QWidget *CallsLeftPanel;
    QCalendarWidget *CallsSelector;
    QLineEdit *CallsDialerEdit, *CallsDialerToEdit, *CallsDialerLengthEdit;
    QPushButton *CallsDialerB1, *CallsDialerB2, *CallsDialerB3, *CallsDialerB4, *CallsDialerB5,
        *CallsDialerB6, *CallsDialerB7, *CallsDialerB8, *CallsDialerB9, *CallsDialerB0;
    QPushButton *CallsDialerWaitSignalButton, *CallDialerClearNumB;
    QPushButton *CallsDialerGoButton, *CallsDialerOuterButton;
    QPushButton *CallsDialerSaveButton, *CallsDialerClearButton;

    QWidget *CallsRifhtPanel;
    QSplitter *CallsSplitter;
    platform::ui::DBGrid *CallsDBGrid;
    QMenu *CallsGridPopupMenu;
    QAction *CallsGridDeleteItem;
    // The call's note in the rich-text pane on NOTE; its editor is read-only, and its ruler and
    // tool bar hidden, on a day without calls.
    QWidget *CallsNotesPanel;
    records::RichPane *CallsNotesPane;
    platform::richtext::RichEdit *CallsDialerNoteMemo;
    platform::richtext::TanlRuler *CallsRuler;
    QToolBar *CallsToolBar;
    QToolButton *DialerNotesPasteButton;
    QAction *CallsNotesPasteItem;

    // Counts the call's length, a second a tick, while a call is timed.
    QTimer *DialerTimer;

    // --- Frame and control handlers ---
    void FormActivate();
    // Runs whenever the month grid's date changes, by a click, a key or the buttons.
    void CallsSelectorChange();
    platform::ui::SortMark CallsDBGridGetBtnParams(platform::data::Field *field);
    void CallsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CallsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    void DialerTimerTimer();

    // The call commands (delete, statistics) need a call on the shown day; Save and Clear a
    // call being timed; paste follows the clipboard.
    void updateCommandState();

    // The Contacts window's Dial buttons: the window comes forward with the number and the
    // party filled in; nothing is dialled.
    void fillDialer(const QString &number, const QString &party);

    // --- Commands ---
    void CallsDialerB1Click();
    void CallsDialerB2Click();
    void CallsDialerB3Click();
    void CallsDialerB4Click();
    void CallsDialerB5Click();
    void CallsDialerB6Click();
    void CallsDialerB7Click();
    void CallsDialerB8Click();
    void CallsDialerB9Click();
    void CallsDialerB0Click();
    void CallsDialerWaitSignalButtonClick();
    void CallDialerClearNumBClick();
    void CallsDialerGoButtonClick();
    void CallsDialerOuterButtonClick();
    void CallsDialerSaveButtonClick();
    void CallsDialerClearButtonClick();
    void CallsDeleteButtonClick();
    void CallsStatAbonentItemClick();
    void CallsStatNumberItemClick();
    void CallsSelectorTodayButtonClick();
    void CallsSelectorPrevYButtonClick();
    void CallsSelectorPrevMButtonClick();
    void CallsSelectorNextMButtonClick();
    void CallsSelectorNextYButtonClick();
    MIROBEL_PANE_HANDLERS(DialerNotes, CallsDialerNoteMemo, CallsRuler, CallsNotesPopupMenu);

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TCallsForm>> commands();

private:
    void setupUi();
    QWidget *setupCoolBar();
    QWidget *setupLeftPanel();
    QWidget *setupRightPanel();
    void connectHandlers();

    void UpdateDateCaption();
    void writeStatus();
    void moveSelector(int months);
    void appendToNumber(const QString &text);
    // Starts timing a call from zero.
    void startTiming(bool incoming);
    void stopTiming();
    // One dial attempt.
    void DialNumber();
    // Closes the line and ends the usage of the attempt, those of its handles that are open.
    void releaseLine();
    void LineCallback(platform::os::DWORD device, platform::os::DWORD message,
                      platform::os::DWORD_PTR param1);
    // The calls of the current call's party or number on every day, listed in the dialog.
    void showStatistics(const char *fieldName);

    // --- Fields ---
    platform::os::LINEEXTENSIONID LineExtensionId;
    platform::os::HLINE LineHandle = 0;
    platform::os::HLINEAPP LineAppHandle = 0;
    platform::os::HCALL CallHandle = 0;
    platform::os::DWORD LineDeviceCount = 0;
    platform::os::DWORD LineApiVersion = 0;
    platform::os::LONG LineResult = 0;
    bool DialFailed = false;
    bool IncomingCall = false;
    // Seconds of the call being timed.
    int CallLength = 0;
};

extern TCallsForm *CallsForm;

} // namespace mirobel
