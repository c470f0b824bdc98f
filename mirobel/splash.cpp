/*
 * Paints the program's fixed 408 by 213 picture with QPainter and shows it in a borderless,
 * always-on-top splash widget centred on the primary screen. The global SplashForm holds the
 * instance that start-up creates and frees.
 */
#include "mirobel/splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace mirobel {

TSplashForm *SplashForm = nullptr;

QPixmap splashPicture()
{
    // The size matches the widget and the label set in the constructor, so the picture fills the
    // window exactly.
    QPixmap picture(408, 213);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QLinearGradient band(0, 0, 408, 0);
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    band.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    // The band covers the top 64 rows, and the title is centred in that same rectangle.
    painter.fillRect(0, 0, 408, 64, band);
    QFont title = painter.font();
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 408, 64), Qt::AlignCenter, QStringLiteral("Mirobel"));
    QFont line = painter.font();
    line.setPixelSize(14);
    line.setBold(false);
    painter.setFont(line);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(0, 80, 408, 100), Qt::AlignCenter,
                     QStringLiteral("Contacts, notes, calendar, calls and mail"));
    return picture;
}

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName("SplashForm");
    // Closing only hides the window; freeWindows destroys it through the global.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setPalette(QPalette(Qt::white));
    setAutoFillBackground(true);
    setFixedSize(408, 213);
    SpImage = new QLabel(this);
    SpImage->setObjectName("SpImage");
    SpImage->setPixmap(splashPicture());
    SpImage->setGeometry(0, 0, 408, 213);
    // Without a primary screen, the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace mirobel
