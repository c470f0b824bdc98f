#include "mirobel/records/schedreport.h"

namespace mirobel {

TCSchedreportForm *CSchedreportForm = nullptr;

TCSchedreportForm::TCSchedreportForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("CSchedreportForm");
    setWindowTitle("CSchedreportForm");
    resize(770, 528);
}

} // namespace mirobel
