#pragma once

// The splash window shown while the main program starts: borderless, always on top, centred,
// one picture.

#include <QWidget>

class QLabel;

namespace mirobel {

class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *SpImage;
};

extern TSplashForm *SplashForm;

} // namespace mirobel
