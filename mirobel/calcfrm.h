#pragma once

// The calculator window; created hidden at start, shown by its menu command.

#include <QWidget>

namespace mirobel {

class TcalcForm : public QWidget
{
    Q_OBJECT
public:
    explicit TcalcForm(QWidget *parent = nullptr);
};

extern TcalcForm *calcForm;

} // namespace mirobel
