#include "mirobel/records/calendarchild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/data/formatsettings.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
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

using F = TCalendarForm;
const Command<F> CalendarCommands[] = {
    MIROBEL_COMMAND(F, "CalendarToDoReportButton", CalendarToDoReportButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoDeleteButton", CalendarToDoDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoGridDeleteItem", CalendarToDoDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoMarkButton", CalendarToDoMarkButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoMoveButton", CalendarToDoMoveButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoRepButton", CalendarToDoRepButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleReportButton", CalendarScheduleReportButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleDeleteButton", CalendarScheduleDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleGridDeleteItem", CalendarScheduleDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleMarkButton", CalendarScheduleMarkButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleMoveButton", CalendarScheduleMoveButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleNotifyButton", CalendarScheduleNotifyButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleRepButton", CalendarScheduleRepButtonClick),
    MIROBEL_PANE_COMMANDS(F, CalendarNotes, CalendarNotes, CalendarNotesFontItem),
};

// A row that already belongs to a recurring group cannot be made recurring again.
bool recurring(const platform::data::Field *rep)
{
    return !rep->isNull() && rep->asBoolean();
}

} // namespace

TCalendarForm::TCalendarForm(QWidget *parent) : QWidget(parent), SelectedDate(QDate::currentDate())
{
    setupUi();
    connectHandlers();

    placeRecordWindow(
        this, QSize(700, 500), MainForm->CldWinState,
        QRect(MainForm->CldWinL, MainForm->CldWinT, MainForm->CldWinW, MainForm->CldWinH));
    updateCommandState();
    CalendarScheduleDBGrid->setFixedHeight(MainForm->SchedulePos);
    CalendarLeftPanel->setFixedWidth(MainForm->CalendarPos);
    keepLastColumnStretched(CalendarToDoDBGrid, ToDoSubjectReserve);
    keepLastColumnStretched(CalendarScheduleDBGrid, ScheduleSubjectReserve);
    activateRecordWindow(this);
}

void TCalendarForm::setupUi()
{
    m_toDoRep = MainForm->CalendarToDoTable->fieldByName("REP");
    m_scheduleRep = MainForm->CalendarScheduleTable->fieldByName("REP");
    setObjectName("CalendarForm");
    setWindowTitle("Calendar");
    auto *layout = new QHBoxLayout(this);
    CalendarLeftPanel = makeComponent<QWidget>("CalendarLeftPanel", this);
    auto *left = new QVBoxLayout(CalendarLeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    CalendarToDoDBGrid = new platform::ui::DBGrid(CalendarLeftPanel);
    setUpRecordGrid(CalendarToDoDBGrid, "CalendarToDoDBGrid", MainForm->CalendarToDoSource,
                    toDoColumns(CalendarToDoDBGrid->font()), listOptions(), false);
    left->addWidget(CalendarToDoDBGrid);
    auto *right = new QVBoxLayout;
    CalendarScheduleDBGrid = new platform::ui::DBGrid(this);
    setUpRecordGrid(CalendarScheduleDBGrid, "CalendarScheduleDBGrid",
                    MainForm->CalendarScheduleSource,
                    scheduleColumns(CalendarScheduleDBGrid->font()), listOptions(), false);
    right->addWidget(CalendarScheduleDBGrid);
    CalendarNotesPanel = makeComponent<QWidget>("CalendarNotesPanel", this);
    CalendarNotesPane =
        new RichPane(CalendarPaneRow, MainForm->CalendarScheduleSource, this, CalendarNotesPanel);
    right->addWidget(CalendarNotesPanel, 1);
    CalendarNotesPasteButton = CalendarNotesPane->pasteButton;
    CalendarNotesPasteItem = CalendarNotesPane->pasteItem;
    layout->addWidget(CalendarLeftPanel);
    layout->addLayout(right);

    auto button = [this](const char *name) { return makeComponent<QToolButton>(name, this); };
    CalendarToDoPriorButton = button("CalendarToDoPriorButton");
    CalendarToDoReportButton = button("CalendarToDoReportButton");
    CalendarToDoDeleteButton = button("CalendarToDoDeleteButton");
    CalendarToDoMarkButton = button("CalendarToDoMarkButton");
    CalendarToDoMoveButton = button("CalendarToDoMoveButton");
    CalendarToDoRepButton = button("CalendarToDoRepButton");
    CalendarToDoGridDeleteItem =
        makeComponent<QAction>("CalendarToDoGridDeleteItem", "&Delete", this);
    CalendarSchedulePriorButton = button("CalendarSchedulePriorButton");
    CalendarScheduleReportButton = button("CalendarScheduleReportButton");
    CalendarScheduleDeleteButton = button("CalendarScheduleDeleteButton");
    CalendarScheduleMarkButton = button("CalendarScheduleMarkButton");
    CalendarScheduleMoveButton = button("CalendarScheduleMoveButton");
    CalendarScheduleNotifyButton = button("CalendarScheduleNotifyButton");
    CalendarScheduleRepButton = button("CalendarScheduleRepButton");
    CalendarScheduleGridDeleteItem =
        makeComponent<QAction>("CalendarScheduleGridDeleteItem", "&Delete", this);
}

void TCalendarForm::connectHandlers()
{
    bindCommands<F>(this, CalendarCommands);
    connectPaneEvents();
    bindGridHandlers(CalendarToDoDBGrid, this, &F::CalendarToDoDBGridGetBtnParams,
                     &F::CalendarToDoDBGridTitleBtnClick, &F::CalendarToDoDBGridKeyDown);
    bindGridHandlers(CalendarScheduleDBGrid, this, &F::CalendarScheduleDBGridGetBtnParams,
                     &F::CalendarScheduleDBGridTitleBtnClick, &F::CalendarScheduleDBGridKeyDown);
}

std::span<const Command<TCalendarForm>> TCalendarForm::commands()
{
    return CalendarCommands;
}

void TCalendarForm::updateCommandState()
{
    const TMainForm *m = MainForm;
    setCommandsEnabled({m->MMPriorToDo, CalendarToDoPriorButton, CalendarToDoReportButton,
                        m->MMReportToDo, CalendarToDoDeleteButton, CalendarToDoGridDeleteItem,
                        m->MMDeleteToDo, m->MMMarkToDo, CalendarToDoMarkButton,
                        CalendarToDoMoveButton, m->MMMoveToDo},
                       !m->CalendarToDoTable->isEmpty());
    setCommandsEnabled({CalendarSchedulePriorButton, m->MMPriorSchedule,
                        CalendarScheduleReportButton, m->MMReportSchedule,
                        CalendarScheduleDeleteButton, m->MMDeleteSchedule,
                        CalendarScheduleGridDeleteItem, m->MMMarkSchedule,
                        CalendarScheduleMarkButton, CalendarScheduleMoveButton, m->MMMoveSchedule,
                        CalendarScheduleNotifyButton, m->MMNotifySchedule},
                       !m->CalendarScheduleTable->isEmpty());
    setCommandsEnabled({CalendarToDoRepButton, m->MMRepToDo}, !recurring(m_toDoRep));
    setCommandsEnabled({CalendarScheduleRepButton, m->MMRepSchedule}, !recurring(m_scheduleRep));
    setCommandsEnabled({CalendarNotesPasteButton, CalendarNotesPasteItem}, m->ClipboardHasRichText);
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
    editableGridKeys(CalendarToDoDBGrid, key, shift, CalendarToDoDeleteButton,
                     MIROBEL_HANDLER(this, CalendarToDoDeleteButtonClick),
                     MIROBEL_HANDLER(this, CalendarToDoNewButtonClick));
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
    editableGridKeys(CalendarScheduleDBGrid, key, shift, CalendarScheduleDeleteButton,
                     MIROBEL_HANDLER(this, CalendarScheduleDeleteButtonClick),
                     MIROBEL_HANDLER(this, CalendarScheduleNewButtonClick));
}

MIROBEL_PANE_HANDLER_DEFINITIONS(TCalendarForm, CalendarNotesPane, CalendarNotes,
                                 CalendarNotesDBMemo, CalendarRuler, CalendarNotesPopupMenu)

} // namespace mirobel
