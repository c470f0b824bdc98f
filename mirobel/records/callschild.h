#pragma once

// The Calls window: the record-window frame with its grid of the day's calls, and the members
// the main window's table events and close use.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"

#include <QWidget>

#include <span>

class QAction;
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
    // The call's note in the rich-text pane on NOTE; its editor is read-only, and its ruler and
    // tool bar hidden, on a day without calls.
    QWidget *CallsNotesPanel;
    records::RichPane *CallsNotesPane;
    platform::richtext::RichEdit *CallsDialerNoteMemo;
    platform::richtext::TanlRuler *CallsRuler;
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
    MIROBEL_PANE_HANDLERS(DialerNotes, CallsDialerNoteMemo, CallsRuler, CallsNotesPopupMenu);

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TCallsForm>> commands();

private:
    void setupUi();
    void connectHandlers();
};

extern TCallsForm *CallsForm;

} // namespace mirobel
