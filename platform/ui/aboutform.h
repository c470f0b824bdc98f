#pragma once

// The About box the programs share: a banner, the program's name and version, three lines of
// system information and a link to the maker's web site, opened on a click.

#include <QDialog>

class QLabel;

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
    QLabel *MailMeLabel;

    void MailMeLabelClick();

    // The maker's web address the link opens.
    static QString webAddress();
};

} // namespace platform::ui
