#pragma once

// Reports every change of the system clipboard through OnChange, on the UI thread.

#include <QObject>

namespace platform::ui {

class ClipboardMonitor : public QObject
{
    Q_OBJECT
public:
    explicit ClipboardMonitor(QObject *parent = nullptr);

signals:
    void OnChange();
};

} // namespace platform::ui
