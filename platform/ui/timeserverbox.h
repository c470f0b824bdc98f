#pragma once

// The "Connection" group of the clock settings windows: the time server's host (an editable
// list of the preset servers), its port and the time-out in minutes, each with its label.
// The windows differ only in the highest port and time-out they take.

class QComboBox;
class QGroupBox;
class QSpinBox;
class QWidget;

namespace platform::ui {

struct TimeServerBox
{
    QGroupBox *group;
    QComboBox *host;   // SyncHostComboBox
    QSpinBox *port;    // SyncPortEdit, 0 to highestPort
    QSpinBox *timeOut; // SyncTOutEdit, 1 to longestTimeOut minutes
};

TimeServerBox makeTimeServerBox(QWidget *parent, int highestPort, int longestTimeOut);

} // namespace platform::ui
