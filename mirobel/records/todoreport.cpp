#include "mirobel/records/todoreport.h"

namespace mirobel {

TcToDoreportForm *cToDoreportForm = nullptr;

TcToDoreportForm::TcToDoreportForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("cToDoreportForm");
    setWindowTitle("cToDoreportForm");
    resize(770, 528);
}

} // namespace mirobel
