/*
 * Forwards every dataChanged signal of the application's clipboard to OnChange, connected once at
 * construction.
 */
#include "platform/ui/clipboardmonitor.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform::ui {

ClipboardMonitor::ClipboardMonitor(QObject *parent) : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardMonitor::OnChange);
}

} // namespace platform::ui
