#pragma once

// The editor's About box: a banner, the program's name and version, three lines of system
// information and a link to the maker's web site, opened on a click. (The main program's box
// has its own banner and product line.)

#include <QDialog>

class QLabel;

namespace platform::ui {
class LinkLabel;
}

namespace platform::ui {

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    // program: "Penvora 1.15"; owner: the window of the command that shows it.
    TAboutForm(const QString &program, QWidget *owner);

    QLabel *ProgramLabel;
    QLabel *OSInfoLabel;
    QLabel *ProcInfoLabel;
    QLabel *MemInfoLabel;
    LinkLabel *MailMeLabel;

    void MailMeLabelClick();

    // The maker's web address the link opens.
    static QString webAddress();
};

} // namespace platform::ui
