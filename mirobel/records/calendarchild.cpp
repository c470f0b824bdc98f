#include "mirobel/records/calendarchild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/formatsettings.h"
#include "platform/ui/dbgrid.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TCalendarForm *CalendarForm = nullptr;

using namespace records;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

// Every column sorts; only the subject (and the schedule's time) shows the mark.
const SortColumn ToDoSort[] = {
    {"CalendarToDoTableDONE", "INDEX_DONE", "INDEX_DONEDESC", false},
    {"CalendarToDoTablePRIORITY", "INDEX_PRIORITY", "INDEX_PRIORITYDESC", false},
    {"CalendarToDoTableREP", "INDEX_REP", "INDEX_REPDESC", false},
    {"CalendarToDoTableSUBJECT", "INDEX_SUBJ", "INDEX_SUBJDESC"},
};
const SortColumn ScheduleSort[] = {
    {"CalendarScheduleTableDONE", "INDEX_DONE", "INDEX_DONEDESC", false},
    {"CalendarScheduleTablePRIORITY", "INDEX_PRIORITY", "INDEX_PRIORITYDESC", false},
    {"CalendarScheduleTableNOTIFY", "INDEX_NOTIFY", "INDEX_NOTIFYDESC", false},
    {"CalendarScheduleTableREP", "INDEX_REP", "INDEX_REPDESC", false},
    {"CalendarScheduleTableTIME", "INDEX_TIME", "INDEX_TIMEDESC"},
    {"CalendarScheduleTableSUBJECT", "INDEX_SUBJ", "INDEX_SUBJDESC"},
};

// The subject columns end ScrollBarWidth + these pixels before the grids' right edges.
constexpr int ToDoSubjectReserve = 7;
constexpr int ScheduleSubjectReserve = 9;

constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

GridColumn markColumn(const char *field, const char *title, int width, Qt::Alignment titleAlign,
                      const QColor &color, std::optional<QFont> font = std::nullopt)
{
    GridColumn column(QLatin1String(field), QLatin1String(title), width);
    column.titleAlignment = titleAlign;
    column.titleColor = color;
    column.titleFont = font;
    return column;
}

QFont styled(QFont font, bool bold, bool italic)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The done, priority and recurring marks that both grids begin with ("V" is centred only in
// the to-do grid).
QList<GridColumn> markColumns(const QFont &font, Qt::Alignment doneTitle)
{
    GridColumn priority =
        markColumn("PRIORITY", "!", 9, Centred, Qt::red, styled(font, true, false));
    priority.alignment = Left;
    return {markColumn("DONE", "V", 18, doneTitle, Qt::green, styled(font, true, true)), priority,
            markColumn("REP", "R", 18, Centred, Qt::blue)};
}

QList<GridColumn> toDoColumns(const QFont &font)
{
    return markColumns(font, Centred) << GridColumn("SUBJECT", "Event", 175);
}

QList<GridColumn> scheduleColumns(const QFont &font)
{
    GridColumn time("TIME", "Time");
    time.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return markColumns(font, Left) << markColumn("NOTIFY", "N", 18, Centred, Qt::yellow) << time
                                   << GridColumn("SUBJECT", "Event", 310);
}

} // namespace

TCalendarForm::TCalendarForm(QWidget *parent) : QWidget(parent), SelectedDate(QDate::currentDate())
{
    setObjectName("CalendarForm");
    setWindowTitle("Calendar");
    auto *layout = new QHBoxLayout(this);
    CalendarLeftPanel = new QWidget(this);
    CalendarLeftPanel->setObjectName("CalendarLeftPanel");
    auto *left = new QVBoxLayout(CalendarLeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    CalendarToDoDBGrid = new platform::ui::DBGrid(CalendarLeftPanel);
    setUpRecordGrid(CalendarToDoDBGrid, "CalendarToDoDBGrid", MainForm->CalendarToDoSource,
                    toDoColumns(CalendarToDoDBGrid->font()), listOptions(), false);
    bindGridHandlers(CalendarToDoDBGrid, this, &TCalendarForm::CalendarToDoDBGridGetBtnParams,
                     &TCalendarForm::CalendarToDoDBGridTitleBtnClick,
                     &TCalendarForm::CalendarToDoDBGridKeyDown);
    left->addWidget(CalendarToDoDBGrid);
    auto *right = new QVBoxLayout;
    CalendarScheduleDBGrid = new platform::ui::DBGrid(this);
    setUpRecordGrid(CalendarScheduleDBGrid, "CalendarScheduleDBGrid",
                    MainForm->CalendarScheduleSource,
                    scheduleColumns(CalendarScheduleDBGrid->font()), listOptions(), false);
    bindGridHandlers(CalendarScheduleDBGrid, this,
                     &TCalendarForm::CalendarScheduleDBGridGetBtnParams,
                     &TCalendarForm::CalendarScheduleDBGridTitleBtnClick,
                     &TCalendarForm::CalendarScheduleDBGridKeyDown);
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
        this, QSize(700, 500), MainForm->CldWinState,
        QRect(MainForm->CldWinL, MainForm->CldWinT, MainForm->CldWinW, MainForm->CldWinH),
        [this] { FormActivate(); });
    disableWhenEmpty(MainForm->CalendarToDoTable, this,
                     {"MMPriorToDo", "CalendarToDoPriorButton", "CalendarToDoReportButton",
                      "MMReportToDo", "CalendarToDoDeleteButton", "CalendarToDoGridDeleteItem",
                      "MMDeleteToDo", "MMMarkToDo", "CalendarToDoMarkButton",
                      "CalendarToDoMoveButton", "MMMoveToDo"});
    disableWhenEmpty(MainForm->CalendarScheduleTable, this,
                     {"CalendarSchedulePriorButton", "MMPriorSchedule",
                      "CalendarScheduleReportButton", "MMReportSchedule",
                      "CalendarScheduleDeleteButton", "MMDeleteSchedule",
                      "CalendarScheduleGridDeleteItem", "MMMarkSchedule",
                      "CalendarScheduleMarkButton", "CalendarScheduleMoveButton", "MMMoveSchedule",
                      "CalendarScheduleNotifyButton", "MMNotifySchedule"});
    CalendarScheduleDBGrid->setFixedHeight(MainForm->SchedulePos);
    CalendarLeftPanel->setFixedWidth(MainForm->CalendarPos);
    keepLastColumnStretched(CalendarToDoDBGrid, ToDoSubjectReserve);
    keepLastColumnStretched(CalendarScheduleDBGrid, ScheduleSubjectReserve);
    activateRecordWindow(this);
}

void TCalendarForm::FormActivate()
{
    announceRecordWindow(RecordKind::Calendar,
                         QStringLiteral("Calendar: ") + platform::data::formatDate(SelectedDate));
}

SortMark TCalendarForm::CalendarToDoDBGridGetBtnParams(Field *field)
{
    return sortMark(ToDoSort, field, MainForm->STIndex);
}

void TCalendarForm::CalendarToDoDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(ToDoSort, field, MainForm->STIndex, MainForm->CalendarToDoTable);
}

void TCalendarForm::CalendarToDoDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    editableGridKeys(
        CalendarToDoDBGrid, key, shift, CalendarToDoDeleteButton,
        [this] { CalendarToDoDeleteButtonClick(); }, [this] { CalendarToDoNewButtonClick(); });
}

SortMark TCalendarForm::CalendarScheduleDBGridGetBtnParams(Field *field)
{
    return sortMark(ScheduleSort, field, MainForm->SSIndex);
}

void TCalendarForm::CalendarScheduleDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(ScheduleSort, field, MainForm->SSIndex, MainForm->CalendarScheduleTable);
}

void TCalendarForm::CalendarScheduleDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    editableGridKeys(
        CalendarScheduleDBGrid, key, shift, CalendarScheduleDeleteButton,
        [this] { CalendarScheduleDeleteButtonClick(); },
        [this] { CalendarScheduleNewButtonClick(); });
}

} // namespace mirobel
