#include "mirobel/aboutfrm.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/splash.h"
#include "platform/net/outgoingmail.h"
#include "platform/os/shell.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/guard.h"
#include "platform/ui/linklabel.h"
#include "platform/ui/screencentre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirobel {

TAboutForm *AboutForm = nullptr;

namespace {

constexpr int BannerHeight = 64; // the picture's title band

} // namespace

TAboutForm::TAboutForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    OSInfoLabel->setText(platform::os::sysinfo::osLine());
    ProcInfoLabel->setText(platform::os::sysinfo::processorLine());
    MemInfoLabel->setText(platform::os::sysinfo::memoryLine());
}

void TAboutForm::setupUi()
{
    setObjectName("AboutForm");
    setWindowTitle("About");

    BannerImage = makeComponent<QLabel>("BannerImage", this);
    const QPixmap picture = splashPicture();
    BannerImage->setPixmap(picture.copy(0, 0, picture.width(), BannerHeight));
    // The name and version that outgoing mail carries in its header.
    ProductLabel =
        makeComponent<QLabel>("ProductLabel", QString::fromLatin1(platform::net::MailerName), this);
    QFont bold = ProductLabel->font();
    bold.setBold(true);
    ProductLabel->setFont(bold);
    OSInfoLabel = makeComponent<QLabel>("OSInfoLabel", this);
    ProcInfoLabel = makeComponent<QLabel>("ProcInfoLabel", this);
    MemInfoLabel = makeComponent<QLabel>("MemInfoLabel", this);
    MailMeLabel = makeComponent<platform::ui::LinkLabel>("MailMeLabel", this);
    MailMeLabel->setText(QLatin1String(ProgramWebAddress));
    OKButton = makeComponent<QPushButton>("OKButton", "OK", this);
    OKButton->setDefault(true);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(12, 8, 12, 0);
    for (QWidget *line : std::initializer_list<QWidget *>{ProductLabel, OSInfoLabel, ProcInfoLabel,
                                                          MemInfoLabel, MailMeLabel})
        text->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(BannerImage);
    layout->addLayout(text);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::connectGuarded(MailMeLabel, &platform::ui::LinkLabel::clicked, this,
                                 &TAboutForm::MailMeLabelClick);

    platform::ui::centreWhenShown(this);
}

void TAboutForm::MailMeLabelClick()
{
    platform::os::shell::openAddress(QLatin1String(ProgramWebAddress));
}

// The main window's command: the box lives while it is shown.
void TMainForm::MMAboutItemClick()
{
    showModalForm(AboutForm, this);
}

} // namespace mirobel
