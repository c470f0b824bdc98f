#pragma once

// The form that holds the printed card of a contact; created hidden at start and never shown.

#include <QWidget>

namespace mirobel {

class TReportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TReportForm(QWidget *parent = nullptr);
};

extern TReportForm *ReportForm;

} // namespace mirobel
