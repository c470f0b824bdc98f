/*
 * Keeps icons in a vector indexed by position, growing it on demand and rendering a pixmap at the
 * list's size on request.
 */
#include "platform/ui/imagelist.h"

namespace platform::ui {

ImageList::ImageList(QSize size, QObject *parent) : QObject(parent), m_size(size) {}

void ImageList::setImage(int index, const QPixmap &image)
{
    setIcon(index, image.isNull() ? QIcon() : QIcon(image));
}

void ImageList::setIcon(int index, const QIcon &icon)
{
    if (index < 0)
        return;
    // Setting position 5 in an empty list makes six entries, with 0 to 4 left as null icons.
    if (index >= m_images.size())
        m_images.resize(index + 1);
    m_images[index] = icon;
}

QPixmap ImageList::image(int index) const
{
    const QIcon icon = this->icon(index);
    return icon.isNull() ? QPixmap() : icon.pixmap(m_size);
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : QIcon();
}

} // namespace platform::ui
