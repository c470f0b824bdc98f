#pragma once

// An image list: small images of one size kept at numbered positions, which menus and tool
// bars name by position. A position without an image gives a null icon.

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
    int count() const { return m_images.size(); }

    // Puts the image at the position, growing the list as needed.
    void setImage(int index, const QPixmap &image);
    QPixmap image(int index) const;
    QIcon icon(int index) const;

private:
    QSize m_size;
    QVector<QPixmap> m_images;
};

} // namespace platform::ui
