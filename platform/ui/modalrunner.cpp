#include "platform/ui/modalrunner.h"

#include <QDialog>
#include <QPointer>

namespace platform::ui {

namespace {

ModalScript &script()
{
    static ModalScript s;
    return s;
}

} // namespace

int runModal(QDialog *dialog)
{
    if (!script())
        return dialog->exec();

    // The result is taken from finished(): a dialog may delete itself on close.
    int result = QDialog::Rejected;
    QPointer<QDialog> guarded(dialog);
    const auto connection =
        QObject::connect(dialog, &QDialog::finished, [&result](int r) { result = r; });
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    // Copied: a script may run a nested dialog, which uses the same script.
    const ModalScript run = script();
    run(dialog);
    if (guarded && dialog->isVisible())
        dialog->reject();
    QObject::disconnect(connection);
    return result;
}

ModalScript setModalScript(ModalScript s)
{
    ModalScript previous = std::move(script());
    script() = std::move(s);
    return previous;
}

} // namespace platform::ui
