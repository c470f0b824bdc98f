#include "mirobel/records/callschild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordwindow.h"

#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace mirobel {

TCallsForm *CallsForm = nullptr;

using namespace records;

TCallsForm::TCallsForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("CallsForm");
    setWindowTitle("Calls");
    auto *layout = new QVBoxLayout(this);
    CallsDBGrid = new QWidget(this);
    CallsDBGrid->setObjectName("CallsDBGrid");
    CallsToolBar = new QToolBar(this);
    CallsToolBar->setObjectName("CallsToolBar");
    CallsRuler = new QWidget(this);
    CallsRuler->setObjectName("CallsRuler");
    CallsDialerNoteMemo = new QTextEdit(this);
    CallsDialerNoteMemo->setObjectName("CallsDialerNoteMemo");
    layout->addWidget(CallsDBGrid);
    layout->addWidget(CallsToolBar);
    layout->addWidget(CallsRuler);
    layout->addWidget(CallsDialerNoteMemo);

    placeRecordWindow(
        this, MainForm->ClWinState,
        QRect(MainForm->ClWinL, MainForm->ClWinT, MainForm->ClWinW, MainForm->ClWinH));
    CallsDBGrid->setFixedHeight(MainForm->CallsPos);
}

} // namespace mirobel
