#pragma once

// The splash window shown while the main program starts: borderless, always on top, centred,
// one picture.

#include <QWidget>

class QLabel;
class QPixmap;

namespace mirobel {

class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *SpImage;
};

extern TSplashForm *SplashForm;

// The program's picture (408 x 213): the splash window's, and the About box's banner.
QPixmap splashPicture();

} // namespace mirobel
