#pragma once

// The main window's status bar: panel 0 (370 pixels) carries the active record window's line,
// panel 1 the rest of the width the hints.

#include <QStatusBar>

class QLabel;

namespace mirobel {

class TMainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TMainStatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

signals:
    // Each text a panel is given, as it is given.
    void panelTextSet(int panel, const QString &text);

private:
    QLabel *m_panels[2];
};

} // namespace mirobel
