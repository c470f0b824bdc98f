#pragma once

// Creating a window that lives for the whole run: its global is set before the constructor
// body runs (code reached from the constructor may already use it), and is null again when the
// constructor throws.

#include <new>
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

// Frees a window made by createForm and nulls its global.
template <typename Form> void freeForm(Form *&global)
{
    Form *form = global;
    global = nullptr;
    delete form;
}

} // namespace mirobel
