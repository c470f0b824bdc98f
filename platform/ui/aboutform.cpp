/*
 * Builds the About dialog: a banner, the program line in bold, three system-information lines from
 * os::sysinfo, a clickable link label and an OK button, stacked top to bottom in a vertical layout
 * that fixes the dialog's size. When the caller passes no banner pixmap, drawnBanner paints one
 * from the program string. A click on the link runs MailMeLabelClick, which hands webAddress to
 * os::shell::openAddress. OK accepts and closes the dialog.
 */
#include "platform/ui/aboutform.h"

#include "platform/os/shell.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/guard.h"
#include "platform/ui/linklabel.h"
#include "platform/ui/screencentre.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::ui {

namespace {

// Paints a 280 by 56 banner: a left-to-right blue gradient, with the program's first word in bold
// white 28-pixel text, vertically centred and inset 12 pixels from the left edge.
QPixmap drawnBanner(const QString &program)
{
    QPixmap pixmap(280, 56);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, pixmap.width(), 0);
    gradient.setColorAt(0, QColor(0x1f, 0x3f, 0x8c));
    gradient.setColorAt(1, QColor(0x60, 0x90, 0xd0));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     program.section(QLatin1Char(' '), 0, 0));
    return pixmap;
}

// The label is parented, so the dialog owns and deletes it. Its object name lets findChild and
// style sheets address it.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

QString TAboutForm::webAddress()
{
    return QStringLiteral("https://mirobel.example/");
}

TAboutForm::TAboutForm(const QString &program, QWidget *owner, const QPixmap &banner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    // Only a title and a close button are offered, with no minimise or maximise, and the
    // fixed-size hint matches the fixed-size layout below.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    BannerImage = makeLabel(this, "BannerImage", QString());
    // A null pixmap chooses the drawn banner; any other pixmap is shown as given.
    BannerImage->setPixmap(banner.isNull() ? drawnBanner(program) : banner);
    ProgramLabel = makeLabel(this, "ProgramLabel", program);
    QFont bold = ProgramLabel->font();
    bold.setBold(true);
    ProgramLabel->setFont(bold);
    OSInfoLabel = makeLabel(this, "OSInfoLabel", os::sysinfo::osLine());
    ProcInfoLabel = makeLabel(this, "ProcInfoLabel", os::sysinfo::processorLine());
    MemInfoLabel = makeLabel(this, "MemInfoLabel", os::sysinfo::memoryLine());

    MailMeLabel = new LinkLabel(this);
    MailMeLabel->setObjectName(QStringLiteral("MailMeLabel"));
    MailMeLabel->setText(webAddress());
    connectGuarded(MailMeLabel, &LinkLabel::clicked, this, &TAboutForm::MailMeLabelClick);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The button belongs to the box; the member only points at it.
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BannerImage);
    layout->addWidget(ProgramLabel);
    layout->addSpacing(6);
    layout->addWidget(OSInfoLabel);
    layout->addWidget(ProcInfoLabel);
    layout->addWidget(MemInfoLabel);
    layout->addSpacing(6);
    layout->addWidget(MailMeLabel);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog take the layout's size hint and keep it, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreWhenShown(this);
}

void TAboutForm::MailMeLabelClick()
{
    os::shell::openAddress(webAddress());
}

} // namespace platform::ui
