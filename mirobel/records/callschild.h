#pragma once

// The Calls window: the record-window frame with its grid of the day's calls, and the members
// the main window's table events and close use.

#include "mirobel/records/recordgrid.h"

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

    platform::ui::DBGrid *CallsDBGrid;
    QToolButton *CallsDeleteButton;
    // The call note's editor with its ruler and tool bar; read-only and without them on a day
    // without calls.
    QTextEdit *CallsDialerNoteMemo;
    QWidget *CallsRuler;
    QToolBar *CallsToolBar;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark CallsDBGridGetBtnParams(platform::data::Field *field);
    void CallsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CallsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
};

extern TCallsForm *CallsForm;

} // namespace mirobel
