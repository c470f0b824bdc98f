#include "mirobel/main.h"

namespace mirobel {

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("Mirobel");
    resize(640, 480);
}

} // namespace mirobel
