#include "platform/ui/printjob.h"

#include "platform/ui/printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <memory>
#include <stdexcept>

namespace platform::ui {

namespace {

// Where the job goes: a PDF file, or a spooler destination.
struct Destination
{
    QString pdfFile;
    QString printer;
};

// The spooler's default destination; empty when there is none or no spooler answers.
QString defaultDestination()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    QString name = QString::fromLocal8Bit(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

// With no destination, QPrinter falls back to PDF output without a file name: that is no
// printer, not a file to write.
Destination findDestination()
{
    const QPrinter &printer = Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return {printer.outputFileName(), {}};
    QString name =
        printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    if (name.isEmpty())
        name = defaultDestination();
    if (name.isEmpty())
        throw std::runtime_error("No printer is installed");
    return {{}, name};
}

[[noreturn]] void unableToPrint(const QString &destination)
{
    throw std::runtime_error(
        QStringLiteral("Unable to print on %1").arg(destination).toStdString());
}

void paintPdf(QPdfWriter &writer, const QString &destination, const QString &title,
              const QPageLayout &layout,
              const std::function<void(QPainter &, QPagedPaintDevice &)> &paint)
{
    writer.setTitle(title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&writer))
        unableToPrint(destination);
    paint(painter, writer);
    if (!painter.end())
        unableToPrint(destination);
}

// Hands the file to the spooler with the job's paper, one copy, one-sided.
void spool(const QString &printer, const QString &file, const QString &title,
           const QPageLayout &layout)
{
    // A destination "name/instance" prints on the queue "name".
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray media = layout.pageSize().key().toLocal8Bit();
    cups_option_t *options = nullptr;
    int count = cupsAddOption("media", media.constData(), 0, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    count = cupsAddOption("copies", "1", count, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(file).constData(),
                       title.toLocal8Bit().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        unableToPrint(printer);
}

} // namespace

void printJob(const QString &title, const QPageLayout &layout,
              const std::function<void(QPainter &, QPagedPaintDevice &)> &paint)
{
    const Destination destination = findDestination();
    if (!destination.pdfFile.isEmpty()) {
        QPdfWriter writer(destination.pdfFile);
        paintPdf(writer, destination.pdfFile, title, layout, paint);
        return;
    }
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/print-XXXXXX.pdf"));
    if (!file.open())
        unableToPrint(destination.printer);
    {
        QPdfWriter writer(&file);
        paintPdf(writer, destination.printer, title, layout, paint);
    }
    if (!file.flush())
        unableToPrint(destination.printer);
    spool(destination.printer, file.fileName(), title, layout);
}

} // namespace platform::ui
