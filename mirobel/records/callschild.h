#pragma once

// The Calls window: the members the main window's table events and close use.

#include <QWidget>

class QTextEdit;
class QToolBar;

namespace mirobel {

class TCallsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCallsForm(QWidget *parent = nullptr);

    QWidget *CallsDBGrid;
    // The call note's editor with its ruler and tool bar; read-only and without them on a day
    // without calls.
    QTextEdit *CallsDialerNoteMemo;
    QWidget *CallsRuler;
    QToolBar *CallsToolBar;
};

extern TCallsForm *CallsForm;

} // namespace mirobel
