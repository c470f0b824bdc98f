#pragma once

// A print job on the current printer (Printer()), painted as PDF pages: straight into the file
// that Printer() writes when it is set to PDF output with a file name; otherwise into a
// temporary file that goes to the CUPS destination chosen in the printer set-up, or to CUPS's
// default destination. The job has its own page layout, one copy and no duplex; the settings of
// Printer() itself stay as they are.

#include <QString>

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace platform::ui {

// Paints the job's pages with `paint` (a painter begun on the job's device, which the painter
// turns to a new page with device.newPage()) and sends them to the destination. Throws "No
// printer is installed" before anything is painted when there is no destination, and "Unable
// to print on <destination>" when the pages cannot be written or the spooler refuses them.
void printJob(const QString &title, const QPageLayout &layout,
              const std::function<void(QPainter &painter, QPagedPaintDevice &device)> &paint);

} // namespace platform::ui
