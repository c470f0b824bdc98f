/*
 * A status bar of two sunken label panels: the first is 370 pixels wide and the second stretches.
 * setPanelText sets a label and then signals the new text.
 */
#include "mirobel/statusbar.h"

#include <QLabel>

namespace mirobel {

TMainStatusBar::TMainStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName("MainStatusBar");
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("MainStatusBarPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    m_panels[0]->setFixedWidth(370);
    addWidget(m_panels[0]);
    addWidget(m_panels[1], 1);
}

QString TMainStatusBar::panelText(int panel) const
{
    // panel must be 0 or 1.
    return m_panels[panel]->text();
}

void TMainStatusBar::setPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
    emit panelTextSet(panel, text);
}

} // namespace mirobel
