#pragma once

// The clock dialog of the main program: a host, port and time-out for one synchronisation of
// the computer's clock with a time server, and whether to hang up the dial-up link after it.
// Only the host and the hang-up choice are settings.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace platform::net {
class TimeClient;
}

namespace mirobel {

class TSyncForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSyncForm(QWidget *owner = nullptr);

    // --- Components, in tab order ---
    QPushButton *GoButton, *CloseButton, *syncHelpButton;
    QGroupBox *SyncGroupBox;
    QComboBox *SyncHostComboBox;
    QSpinBox *SyncPortEdit, *SyncTOutEdit;
    QCheckBox *SynchBreakRCCheckBox;
    platform::net::TimeClient *TimeSyncer;

    // --- Handlers ---
    void FormCreate();
    // Runs on every close: the host into the main window's field, both settings into the key.
    void FormClose();
    void syncHelpButtonClick();
    // The synchronise routine; Start stays disabled until it has ended.
    void GoButtonClick();

    bool isSynchronising() const { return m_synchronising; }

public slots:
    // A close asked for while the routine runs takes effect when it has ended.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void routineEnded();

    bool m_synchronising = false;
    bool m_closeWanted = false;
};

extern TSyncForm *SyncForm;

} // namespace mirobel
