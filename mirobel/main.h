#pragma once

#include <QMainWindow>

namespace mirobel {

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
};

extern TMainForm *MainForm;

} // namespace mirobel
