#include "platform/ui/imagelist.h"

namespace platform::ui {

ImageList::ImageList(QSize size, QObject *parent) : QObject(parent), m_size(size) {}

void ImageList::setImage(int index, const QPixmap &image)
{
    if (index < 0)
        return;
    if (index >= m_images.size())
        m_images.resize(index + 1);
    m_images[index] = image;
}

QPixmap ImageList::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : QPixmap();
}

QIcon ImageList::icon(int index) const
{
    const QPixmap pixmap = image(index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace platform::ui
