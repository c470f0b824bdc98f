#include "mirobel/records/calendarchild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordwindow.h"

#include <QHBoxLayout>

namespace mirobel {

TCalendarForm *CalendarForm = nullptr;

using namespace records;

TCalendarForm::TCalendarForm(QWidget *parent) : QWidget(parent), SelectedDate(QDate::currentDate())
{
    setObjectName("CalendarForm");
    setWindowTitle("Calendar");
    auto *layout = new QHBoxLayout(this);
    CalendarLeftPanel = new QWidget(this);
    CalendarLeftPanel->setObjectName("CalendarLeftPanel");
    auto *right = new QVBoxLayout;
    CalendarScheduleDBGrid = new QWidget(this);
    CalendarScheduleDBGrid->setObjectName("CalendarScheduleDBGrid");
    right->addWidget(CalendarScheduleDBGrid);
    right->addStretch();
    layout->addWidget(CalendarLeftPanel);
    layout->addLayout(right);

    CalendarToDoPriorButton = namedButton(this, "CalendarToDoPriorButton");
    CalendarToDoReportButton = namedButton(this, "CalendarToDoReportButton");
    CalendarToDoDeleteButton = namedButton(this, "CalendarToDoDeleteButton");
    CalendarToDoMarkButton = namedButton(this, "CalendarToDoMarkButton");
    CalendarToDoMoveButton = namedButton(this, "CalendarToDoMoveButton");
    CalendarToDoRepButton = namedButton(this, "CalendarToDoRepButton");
    CalendarToDoGridDeleteItem = namedAction(this, "CalendarToDoGridDeleteItem", "&Delete");
    CalendarSchedulePriorButton = namedButton(this, "CalendarSchedulePriorButton");
    CalendarScheduleReportButton = namedButton(this, "CalendarScheduleReportButton");
    CalendarScheduleDeleteButton = namedButton(this, "CalendarScheduleDeleteButton");
    CalendarScheduleMarkButton = namedButton(this, "CalendarScheduleMarkButton");
    CalendarScheduleMoveButton = namedButton(this, "CalendarScheduleMoveButton");
    CalendarScheduleNotifyButton = namedButton(this, "CalendarScheduleNotifyButton");
    CalendarScheduleRepButton = namedButton(this, "CalendarScheduleRepButton");
    CalendarScheduleGridDeleteItem = namedAction(this, "CalendarScheduleGridDeleteItem", "&Delete");

    placeRecordWindow(
        this, MainForm->CldWinState,
        QRect(MainForm->CldWinL, MainForm->CldWinT, MainForm->CldWinW, MainForm->CldWinH));
    CalendarScheduleDBGrid->setFixedHeight(MainForm->SchedulePos);
    CalendarLeftPanel->setFixedWidth(MainForm->CalendarPos);
}

} // namespace mirobel
