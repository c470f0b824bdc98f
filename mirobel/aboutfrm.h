#pragma once

// The About box: the program's banner, name and version, three lines on the machine (operating
// system, processor type, physical memory) and a link to the program's web page.

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform::ui {
class LinkLabel;
}

namespace mirobel {

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *owner);

    QLabel *BannerImage = nullptr, *ProductLabel = nullptr;
    QLabel *OSInfoLabel = nullptr, *ProcInfoLabel = nullptr, *MemInfoLabel = nullptr;
    platform::ui::LinkLabel *MailMeLabel = nullptr;
    QPushButton *OKButton = nullptr;

    // Opens the program's web page; what the desktop makes of it is not checked.
    void MailMeLabelClick();

private:
    void setupUi();
};

extern TAboutForm *AboutForm;

// The program's web page, shown and opened by the About box.
inline constexpr const char *ProgramWebAddress = "https://mirobel.example/";

} // namespace mirobel
