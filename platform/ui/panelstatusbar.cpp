/*
 * Builds one sunken label panel per given width, named Panel0, Panel1 and so on in order.
 */
#include "platform/ui/panelstatusbar.h"

#include <QLabel>

namespace platform::ui {

PanelStatusBar::PanelStatusBar(const QList<int> &widths, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < widths.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        const bool last = i == widths.size() - 1;
        // Only the last panel gets stretch 1 and a minimum width, so it takes the remaining space.
        if (last) {
            panel->setMinimumWidth(widths[i]);
            addWidget(panel, 1);
        } else {
            panel->setFixedWidth(widths[i]);
            addWidget(panel);
        }
        m_panels.append(panel);
    }
}

QString PanelStatusBar::panelText(int panel) const
{
    // value() gives null past the end, so a bad panel number reads as empty and setPanelText
    // ignores it.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

void PanelStatusBar::setPanelText(int panel, const QString &text)
{
    if (QLabel *label = m_panels.value(panel))
        label->setText(text);
}

} // namespace platform::ui
