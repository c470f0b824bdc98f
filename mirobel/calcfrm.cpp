/*
 * Builds the calculator window around one calculator pad coloured from the window's palette, and
 * keeps the main window's menu item and tool button in step with it. The constructor builds the
 * widgets and then, when a main window exists, lets it share its menu keys with this window.
 * Closing runs FormClose under the error guard and accepts the event. The first show centres the
 * window on the primary screen, and m_placed keeps later shows from moving it.
 */
#include "mirobel/calcfrm.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "platform/ui/calcpad.h"
#include "platform/ui/guard.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TcalcForm *calcForm = nullptr;

using platform::ui::CalculatorPad;

TcalcForm::TcalcForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    // With no main window yet, no menu keys are shared.
    if (MainForm)
        MainForm->shareMenuKeys(this);
}

void TcalcForm::setupUi()
{
    setObjectName("calcForm");
    setWindowTitle("Calculator");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    dmEsCalc = makeComponent<CalculatorPad>("dmEsCalc", this);
    const QPalette colours = palette();
    // The display takes its colours from the palette, so the readout follows the desktop's
    // colours.
    dmEsCalc->setDisplayColor(colours.color(QPalette::Base));
    dmEsCalc->setDisplayTextColor(colours.color(QPalette::WindowText));
    dmEsCalc->setNumberColor(Qt::blue);
    dmEsCalc->setOperatorColor(Qt::red);
    dmEsCalc->setMemoryColor(Qt::red);
    dmEsCalc->setFunctionColor(QColor(0x00, 0x00, 0x80)); // navy
    dmEsCalc->setEditColor(QColor(0x80, 0x00, 0x00));     // maroon
    dmEsCalc->setDisabledColor(QColor(0x80, 0x80, 0x80)); // grey
    dmEsCalc->setLabelVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dmEsCalc);
    setFixedSize(306, 191); // a dialog border: not resizable
}

void TcalcForm::FormClose()
{
    // Without a main window there are no check marks to clear.
    if (!MainForm)
        return;
    MainForm->MMCalcItem->setChecked(false);
    MainForm->MCalcButton->setChecked(false);
}

void TcalcForm::closeEvent(QCloseEvent *event)
{
    // An error from FormClose is handled by the guard, and the close still goes ahead.
    platform::ui::guard([this] { FormClose(); });
    event->accept(); // hidden, not freed
}

void TcalcForm::showEvent(QShowEvent *event)
{
    // Centred on the screen where it first appears; later it stays where the user put it.
    if (!m_placed) {
        // Set before the screen is looked up, so a show with no primary screen also counts as the
        // first placement.
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            // Only the position changes: the frame keeps its size and is moved by its top-left
            // corner.
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

} // namespace mirobel
