#pragma once

// An image list: small images of one size kept at numbered positions, which menus and tool
// bars name by position. A position holds an icon (a theme's, which follows the desktop) or a
// pixmap; a position without either gives a null icon.

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QVector>

namespace platform::ui {

class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QSize size, QObject *parent = nullptr);

    QSize imageSize() const { return m_size; }
    int count() const { return int(m_images.size()); }

    // Puts the image (icon) at the position, growing the list as needed.
    void setImage(int index, const QPixmap &image);
    void setIcon(int index, const QIcon &icon);
    // The position's image at the list's size; null for an empty position.
    QPixmap image(int index) const;
    QIcon icon(int index) const;

private:
    QSize m_size;
    QVector<QIcon> m_images;
};

} // namespace platform::ui
