// The About box through the main menu: the program's name and version, the three lines of
// system information, the link handed to the desktop (a stand-in xdg-open), and the box freed
// when it closes.
#include "mirobel/aboutfrm.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/linklabel.h"
#include "tests/mirobel/dialogfixture.h"
#include "tests/os/fake_xdg_open.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace mirobel;
using namespace mirobeltest;

namespace {

class AboutTest : public DialogTest
{
protected:
    void open(const std::function<void(TAboutForm *)> &step)
    {
        openWith(MainForm->MMAboutItem, AboutForm, step);
    }
};

TEST_F(AboutTest, ShowsTheVersionAndTheMachineAndClosesWithOk)
{
    open([](TAboutForm *f) {
        EXPECT_EQ(f->windowTitle(), "About");
        EXPECT_EQ(f->ProgramLabel->text(), "Mirobel 1.15");
        EXPECT_EQ(f->OSInfoLabel->text(), platform::os::sysinfo::osLine());
        EXPECT_EQ(f->ProcInfoLabel->text(), platform::os::sysinfo::processorLine());
        EXPECT_EQ(f->MemInfoLabel->text(), platform::os::sysinfo::memoryLine());
        EXPECT_TRUE(f->MemInfoLabel->text().endsWith(QString(" ") + QChar(0x041A)));
        EXPECT_FALSE(f->BannerImage->pixmap().isNull());
        expectFixedAndCentred(f);
        f->OKButton->click();
        EXPECT_FALSE(f->isVisible());
    });
}

TEST_F(AboutTest, AClickOnTheLinkHandsTheWebAddressToTheDesktop)
{
    FakeXdgOpen xdgOpen;
    open([](TAboutForm *f) {
        EXPECT_EQ(f->MailMeLabel->text(), TAboutForm::webAddress());
        // A press that leaves the label before the release is no click.
        QTest::mousePress(f->MailMeLabel, Qt::LeftButton);
        QTest::mouseRelease(f->MailMeLabel, Qt::LeftButton, {}, QPoint(-5, -5));
        QTest::mouseClick(f->MailMeLabel, Qt::RightButton);
        QTest::mouseClick(f->MailMeLabel, Qt::LeftButton);
    });
    EXPECT_EQ(xdgOpen.opened(1), QStringList({TAboutForm::webAddress()}));
}

} // namespace
