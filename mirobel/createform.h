#pragma once

// Creating a window that lives for the whole run: its global is set before the constructor
// body runs (code reached from the constructor may already use it), and is null again when the
// constructor throws.

#include <QApplication>
#include <QWidget>

#include <new>
#include <type_traits>
#include <utility>

namespace mirobel {

template <typename Form, typename... Args> Form *createForm(Form *&global, Args &&...args)
{
    void *memory = ::operator new(sizeof(Form));
    global = static_cast<Form *>(memory);
    try {
        new (memory) Form(std::forward<Args>(args)...);
    } catch (...) {
        global = nullptr;
        ::operator delete(memory);
        throw;
    }
    return global;
}

// Frees a window made by createForm and nulls its global. A window holding the focus lets go of
// it first: taken apart, it would hand the focus from a part going to a part still there, whose
// handlers then run on the half-destroyed window.
template <typename Form> void freeForm(Form *&global)
{
    Form *form = global;
    global = nullptr;
    if constexpr (std::is_base_of_v<QWidget, Form>) {
        if (QWidget *focus = QApplication::focusWidget();
            form && focus && (focus == form || form->isAncestorOf(focus)))
            focus->clearFocus();
    }
    delete form;
}

} // namespace mirobel
