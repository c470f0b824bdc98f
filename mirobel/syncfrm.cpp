/*
 * A modal dialog that runs one clock synchronisation against a time server and stores the host and
 * the hang-up choice. setupUi builds the controls, FormCreate fills them from the main window, and
 * GoButtonClick hands host, port and time-out to the clock routine along with callbacks. While
 * that routine runs, m_synchronising blocks a second start and defers any close. done runs
 * FormClose on every close.
 */
#include "mirobel/syncfrm.h"

#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "platform/net/clocksync.h"
#include "platform/net/timeclient.h"
#include "platform/os/help.h"
#include "platform/registry/registry.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/timeserverbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirobel {

TSyncForm *SyncForm = nullptr;

namespace {

constexpr int HelpContext = 47;

} // namespace

using platform::ui::connectGuarded;

TSyncForm::TSyncForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    // FormCreate runs after setupUi because it fills the controls that setupUi builds.
    platform::ui::guard([this] { FormCreate(); });
}

void TSyncForm::setupUi()
{
    setObjectName("SyncForm");
    setWindowTitle("Time synchronization");
    // A dialog border without border icons: only Close closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    platform::ui::setHelpContext(this, HelpContext);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        // Auto-default is off on every button, so Start stays the one default button and Enter
        // starts synchronising.
        b->setAutoDefault(false);
        return b;
    };
    GoButton = button("GoButton", "Start");
    GoButton->setDefault(true);
    CloseButton = button("CloseButton", "Close");
    syncHelpButton = button("syncHelpButton", "Help");

    const platform::ui::TimeServerBox box = platform::ui::makeTimeServerBox(this, 9999, 10);
    SyncGroupBox = box.group;
    SyncGroupBox->setObjectName("SyncGroupBox");
    SyncHostComboBox = box.host;
    SyncHostComboBox->setMinimumWidth(180);
    SyncPortEdit = box.port;
    // The port and time-out starting values are not settings and are never saved.
    SyncPortEdit->setValue(37);
    SyncTOutEdit = box.timeOut;
    SyncTOutEdit->setValue(3);
    SynchBreakRCCheckBox = new QCheckBox("Brea&k remote connection", this);
    SynchBreakRCCheckBox->setObjectName("SynchBreakRCCheckBox");

    TimeSyncer = new platform::net::TimeClient(this);
    TimeSyncer->setObjectName("TimeSyncer");
    TimeSyncer->setPort(37);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(GoButton);
    buttons->addWidget(CloseButton);
    buttons->addWidget(syncHelpButton);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(SyncGroupBox, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SynchBreakRCCheckBox);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(GoButton, CloseButton);
    setTabOrder(CloseButton, syncHelpButton);
    setTabOrder(syncHelpButton, SyncHostComboBox);
    setTabOrder(SyncHostComboBox, SyncPortEdit);
    setTabOrder(SyncPortEdit, SyncTOutEdit);
    setTabOrder(SyncTOutEdit, SynchBreakRCCheckBox);

    connectGuarded(GoButton, &QPushButton::clicked, this, &TSyncForm::GoButtonClick);
    // Close goes through the overridden reject, so it too waits for a running routine.
    connect(CloseButton, &QPushButton::clicked, this, &TSyncForm::reject);
    connectGuarded(syncHelpButton, &QPushButton::clicked, this, &TSyncForm::syncHelpButtonClick);
}

void TSyncForm::FormCreate()
{
    SyncHostComboBox->setCurrentText(MainForm->SyncHost);
    SynchBreakRCCheckBox->setChecked(MainForm->SynchBreakRC);
}

void TSyncForm::FormClose()
{
    MainForm->SyncHost = SyncHostComboBox->currentText();
    try {
        platform::registry::Registry registry = settingsRegistry();
        registry.beginBatch(); // both in one read-modify-write of the store
        if (registry.openKey(QLatin1String(SettingsKey), false)) {
            registry.writeString("SyncHost", SyncHostComboBox->currentText());
            registry.writeBool("SynchBreakRC", SynchBreakRCCheckBox->isChecked());
        }
        registry.commitBatch();
    } catch (const std::exception &) {
        // The fields hold the values; SaveOptions writes them again at the end.
    }
}

void TSyncForm::syncHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

void TSyncForm::GoButtonClick()
{
    // Start is also disabled during a run; this check covers calls that do not come through the
    // button.
    if (m_synchronising)
        return;
    GoButton->setEnabled(false);
    m_synchronising = true;
    // The callbacks show a message box on failure, answer the hang-up question from the check box
    // at that moment, and end the run whatever the outcome.
    platform::net::synchroniseClock(
        TimeSyncer, {SyncHostComboBox->currentText(), SyncPortEdit->value(), SyncTOutEdit->value()},
        {[this] {
             platform::ui::messageBox("Synchronization error", "Mirobel", platform::ui::MB_OK,
                                      this);
         },
         [this] { return SynchBreakRCCheckBox->isChecked(); }, [this](bool) { routineEnded(); }});
}

void TSyncForm::routineEnded()
{
    m_synchronising = false;
    GoButton->setEnabled(true);
    // A close requested during the run is carried out now. It goes through QDialog::reject so it
    // is not deferred again, and done then runs FormClose.
    if (std::exchange(m_closeWanted, false))
        QDialog::reject();
}

void TSyncForm::reject()
{
    // Close, Escape and the window's close button all arrive here.
    if (m_synchronising) {
        m_closeWanted = true;
        return;
    }
    QDialog::reject();
}

void TSyncForm::done(int result)
{
    // FormClose runs before the base class closes the dialog, whatever the result.
    platform::ui::guard([this] { FormClose(); });
    QDialog::done(result);
}

void TSyncForm::showEvent(QShowEvent *event)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        // The dialog is centred on the primary screen's available area each time it is shown.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

// "Time synchronization...": the dialog, then the hang-up choice as it was at the close.
void TMainForm::MMSyncItemClick()
{
    // The dialog is owned by the main window. Free's destructor frees it on any exit from this
    // method, including a throw from runModal.
    createForm(SyncForm, this);
    struct Free
    {
        ~Free() { freeForm(SyncForm); }
    } free;
    platform::ui::runModal(SyncForm);
    // Read after the modal run; the dialog still exists because free is destroyed only at the end
    // of the scope.
    SynchBreakRC = SyncForm->SynchBreakRCCheckBox->isChecked();
}

} // namespace mirobel
