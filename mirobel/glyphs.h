#pragma once

// The glyphs of the main window's menus and tool bar and of the record windows' tool bars, at
// their fixed numbers in GlyphsImageList.

#include "platform/ui/imagelist.h"

namespace mirobel {

// 16 x 16 glyphs; numbers without a glyph stay empty.
platform::ui::ImageList *createGlyphs(QObject *parent);

// The folder trees' images (GImageList): 0 a closed folder, 1 the root "All", 2 an open folder;
// the desktop theme's folder icons where it has them.
platform::ui::ImageList *createFolderImages(QObject *parent);

} // namespace mirobel
