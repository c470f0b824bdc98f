#pragma once

// The programs' About box: a banner, the program's name and version, three lines of system
// information and a link to the maker's web site, opened on a click. Each program gives its own
// banner and product line.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace platform::ui {

class LinkLabel;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    // program: "Penvora 1.15"; owner: the window of the command that shows it; banner: the
    // picture over the text, none for one drawn with the program's name.
    TAboutForm(const QString &program, QWidget *owner, const QPixmap &banner = QPixmap());

    QLabel *BannerImage;
    QLabel *ProgramLabel;
    QLabel *OSInfoLabel;
    QLabel *ProcInfoLabel;
    QLabel *MemInfoLabel;
    LinkLabel *MailMeLabel;
    QPushButton *OKButton;

    void MailMeLabelClick();

    // The maker's web address the link opens.
    static QString webAddress();
};

} // namespace platform::ui
