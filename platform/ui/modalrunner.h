#pragma once

// Every modal dialog is shown through runModal() instead of QDialog::exec(), so that tests can
// script what the user does in it without entering a modal loop.

#include <functional>

class QDialog;

namespace platform::ui {

// Shows the dialog modally and returns its result (QDialog::Accepted / Rejected, or the
// value given to done()).
int runModal(QDialog *dialog);

// A script stands in for the user: it receives the shown dialog and may fill its fields and
// accept or reject it. A dialog the script leaves open is closed with Rejected, as the close
// box would. Returns the script installed before; an empty script restores the real loop.
using ModalScript = std::function<void(QDialog *)>;
ModalScript setModalScript(ModalScript script);

} // namespace platform::ui
