#include "mirobel/records/contreport.h"

namespace mirobel {

TReportForm *ReportForm = nullptr;

TReportForm::TReportForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("ReportForm");
    setWindowTitle("ContactsReportForm");
    resize(770, 528);
}

} // namespace mirobel
