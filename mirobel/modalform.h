#pragma once

// A dialog of one command: made when the command runs, shown modally, freed when it closes.

#include "mirobel/createform.h"
#include "platform/ui/modalrunner.h"

#include <QDialog>
#include <QScopeGuard>

#include <functional>

namespace mirobel {

// Makes the dialog with its owner (its global set, as createForm does), shows it modally and
// frees it, nulling the global, on every way out. `accepted` runs with the dialog before it is
// freed when it closed with OK.
template <typename Form, typename Accepted>
void showModalForm(Form *&global, QWidget *owner, Accepted &&accepted)
{
    Form *form = createForm(global, owner);
    const auto release = qScopeGuard([&global] { freeForm(global); });
    if (platform::ui::runModal(form) == QDialog::Accepted)
        std::invoke(std::forward<Accepted>(accepted), form);
}

template <typename Form> void showModalForm(Form *&global, QWidget *owner)
{
    showModalForm(global, owner, [](Form *) {});
}

} // namespace mirobel
