#include "mirobel/calcfrm.h"

namespace mirobel {

TcalcForm *calcForm = nullptr;

TcalcForm::TcalcForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("calcForm");
    setWindowTitle("Calculator");
    resize(306, 191);
}

} // namespace mirobel
