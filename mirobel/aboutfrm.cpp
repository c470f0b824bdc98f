#include "mirobel/aboutfrm.h"

#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/splash.h"
#include "platform/net/outgoingmail.h"

namespace mirobel {

TAboutForm *AboutForm = nullptr;

namespace {

constexpr int BannerHeight = 64; // the picture's title band

QPixmap banner()
{
    const QPixmap picture = splashPicture();
    return picture.copy(0, 0, picture.width(), BannerHeight);
}

} // namespace

TAboutForm::TAboutForm(QWidget *owner)
    : platform::ui::TAboutForm(QString::fromLatin1(platform::net::MailerName), owner, banner())
{}

// The main window's command: the box lives while it is shown.
void TMainForm::MMAboutItemClick()
{
    showModalForm(AboutForm, this);
}

} // namespace mirobel
