#include "synchroniser/main.h"

namespace synchroniser {

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("Mirobel Synchronizer");
    resize(640, 480);
}

} // namespace synchroniser
