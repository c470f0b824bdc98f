#pragma once

// The form that holds the printed schedule of the selected day; created hidden at start.

#include <QWidget>

namespace mirobel {

class TCSchedreportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCSchedreportForm(QWidget *parent = nullptr);
};

extern TCSchedreportForm *CSchedreportForm;

} // namespace mirobel
