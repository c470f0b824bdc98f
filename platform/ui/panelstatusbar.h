#pragma once

// A status bar of text panels of fixed widths in pixels; the last panel takes the rest of the
// width and never less than its own.

#include <QList>
#include <QStatusBar>

class QLabel;

namespace platform::ui {

class PanelStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    PanelStatusBar(const QList<int> &widths, QWidget *parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

private:
    QList<QLabel *> m_panels;
};

} // namespace platform::ui
