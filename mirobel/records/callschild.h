#pragma once

// The Calls window: the record-window frame with its grid of the day's calls, and the members
// the main window's table events and close use.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"

#include <QWidget>

#include <span>

class QAction;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace mirobel {

class TCallsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCallsForm(QWidget *parent = nullptr);

    // --- Components ---
    platform::ui::DBGrid *CallsDBGrid;
    QToolButton *CallsDeleteButton, *CallsStatButton;
    QAction *CallsGridDeleteItem;
    // The call note's editor with its ruler and tool bar; read-only and without them on a day
    // without calls.
    QTextEdit *CallsDialerNoteMemo;
    QWidget *CallsRuler;
    QToolBar *CallsToolBar;
    QToolButton *DialerNotesPasteButton;
    QAction *CallsNotesPasteItem;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark CallsDBGridGetBtnParams(platform::data::Field *field);
    void CallsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CallsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // The call commands need a call on the shown day; paste follows the clipboard.
    void updateCommandState();

    // --- Commands (those not built yet stand in mirobel/unbuilt.cpp) ---
    void CallsDialerGoButtonClick();
    void CallsDialerOuterButtonClick();
    void CallsDialerSaveButtonClick();
    void CallsDialerClearButtonClick();
    void CallsDeleteButtonClick();
    void CallsStatAbonentItemClick();
    void CallsStatNumberItemClick();
    void CallsSelectorTodayButtonClick();
    void CallsSelectorPrevYButtonClick();
    void CallsSelectorPrevMButtonClick();
    void CallsSelectorNextMButtonClick();
    void CallsSelectorNextYButtonClick();
    void DialerNotesPasteButtonClick();

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TCallsForm>> commands();

private:
    void setupUi();
    void connectHandlers();
};

extern TCallsForm *CallsForm;

} // namespace mirobel
