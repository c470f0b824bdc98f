#include "platform/ui/printer.h"

#include "platform/ui/modalrunner.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>
#include <stdexcept>

namespace platform::ui {

namespace {

// Lives as long as the application object, so the printer goes before the application does.
class PrinterHolder : public QObject
{
public:
    using QObject::QObject;
    QPrinter printer{QPrinter::HighResolution};
};

} // namespace

QPrinter &Printer()
{
    static QPointer<PrinterHolder> holder;
    if (!holder)
        holder = new PrinterHolder(QCoreApplication::instance());
    return holder->printer;
}

void checkPrinter(const QPrinter &printer)
{
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile ? printer.outputFileName().isEmpty() : printer.printerName().isEmpty())
        throw std::runtime_error("There is no default printer currently selected");
}

PrinterSetupDialog::PrinterSetupDialog(QWidget *parent) : QObject(parent), m_parent(parent) {}

bool PrinterSetupDialog::Execute()
{
    // A set-up only: no page range, no copies of a document that is not being printed.
    auto dialog = std::make_unique<QPrintDialog>(&Printer(), m_parent);
    dialog->setObjectName(objectName());
    dialog->setWindowTitle(QStringLiteral("Print Setup"));
    dialog->setOptions(QAbstractPrintDialog::PrintDialogOptions());
    // It confirms settings; nothing is printed from here.
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return runModal(dialog.get()) == QDialog::Accepted;
}

} // namespace platform::ui
