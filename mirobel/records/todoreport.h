#pragma once

// The form that holds the printed to-do list of the selected day; created hidden at start.

#include <QWidget>

namespace mirobel {

class TcToDoreportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TcToDoreportForm(QWidget *parent = nullptr);
};

extern TcToDoreportForm *cToDoreportForm;

} // namespace mirobel
