#pragma once

// The Calls window: the record-window frame with its grid of the day's calls, and the members
// the main window's table events and close use.

#include "mirobel/records/recordgrid.h"
#include "mirobel/unbuilt.h"

#include <QWidget>

class QTextEdit;
class QToolBar;
class QToolButton;

namespace mirobel {

class TCallsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCallsForm(QWidget *parent = nullptr);

    platform::ui::DBGrid *CallsDBGrid = nullptr;
    QToolButton *CallsDeleteButton = nullptr;
    // The call note's editor with its ruler and tool bar; read-only and without them on a day
    // without calls. Null until the constructor makes them: the table events test them while
    // it runs.
    QTextEdit *CallsDialerNoteMemo = nullptr;
    QWidget *CallsRuler = nullptr;
    QToolBar *CallsToolBar = nullptr;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark CallsDBGridGetBtnParams(platform::data::Field *field);
    void CallsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CallsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Commands the main menu reaches; the window's own work fills each of them.
    void CallsDialerGoButtonClick() { unbuiltCommand(__func__); }
    void CallsDialerOuterButtonClick() { unbuiltCommand(__func__); }
    void CallsDialerSaveButtonClick() { unbuiltCommand(__func__); }
    void CallsDialerClearButtonClick() { unbuiltCommand(__func__); }
    void CallsDeleteButtonClick() { unbuiltCommand(__func__); }
    void CallsStatAbonentItemClick() { unbuiltCommand(__func__); }
    void CallsStatNumberItemClick() { unbuiltCommand(__func__); }
    void CallsSelectorTodayButtonClick() { unbuiltCommand(__func__); }
    void CallsSelectorPrevYButtonClick() { unbuiltCommand(__func__); }
    void CallsSelectorPrevMButtonClick() { unbuiltCommand(__func__); }
    void CallsSelectorNextMButtonClick() { unbuiltCommand(__func__); }
    void CallsSelectorNextYButtonClick() { unbuiltCommand(__func__); }
};

extern TCallsForm *CallsForm;

} // namespace mirobel
