#pragma once

// The program's current printer: one printer object that the printer set-up dialog adjusts and
// that every printed report and rich-text pane prints to.

#include <QObject>

class QPrinter;
class QWidget;

namespace platform::ui {

// The current printer; made on first use.
QPrinter &Printer();

// Throws the class library's printer error when the printer cannot print: no printer is
// installed or chosen, or a file printer has no file to write.
void checkPrinter(const QPrinter &printer);

// The printer set-up dialog: the printer, its paper and orientation, applied to Printer().
// Shown through the modal runner; Execute() returns true when it was confirmed.
class PrinterSetupDialog : public QObject
{
    Q_OBJECT
public:
    explicit PrinterSetupDialog(QWidget *parent);
    bool Execute();

private:
    QWidget *m_parent;
};

} // namespace platform::ui
