#pragma once

// The calculator window: a fixed dialog-bordered window with only a close box, filled by one
// calculator pad. Created hidden at start; its menu command shows and hides it, and its close
// box only hides it.

#include <QWidget>

namespace platform::ui {
class CalculatorPad;
}

namespace mirobel {

class TcalcForm : public QWidget
{
    Q_OBJECT
public:
    explicit TcalcForm(QWidget *parent = nullptr);

    platform::ui::CalculatorPad *dmEsCalc;

    // The close box: the menu item loses its check mark and the tool button comes up.
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();

    bool m_placed = false;
};

extern TcalcForm *calcForm;

} // namespace mirobel
