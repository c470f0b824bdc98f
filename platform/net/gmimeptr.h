#pragma once

// GMime for the mail units' sources only (no public header includes it): the library set up
// once, and owning pointers that give every GObject, options block and g_malloc'd string back
// to GLib when they go out of scope.

// Qt's `signals` keyword would clash with GLib's D-Bus structures.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>

namespace platform::net::gmime {

// Sets GMime up the first time it is called; every unit calls it before any other GMime call.
inline void ensureInitialised()
{
    static const bool initialised = (g_mime_init(), true);
    (void)initialised;
}

struct ObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

// An owned reference to a GObject (a message, part, stream, data wrapper ...).
template <typename T> using Ptr = std::unique_ptr<T, ObjectUnref>;

// Takes over a reference returned by a *_new function.
template <typename T> Ptr<T> adopt(T *object)
{
    return Ptr<T>(object);
}

struct FreeString
{
    void operator()(char *text) const { g_free(text); }
};
using String = std::unique_ptr<char, FreeString>;

struct FreeParserOptions
{
    void operator()(GMimeParserOptions *options) const { g_mime_parser_options_free(options); }
};
using ParserOptions = std::unique_ptr<GMimeParserOptions, FreeParserOptions>;

struct FreeFormatOptions
{
    void operator()(GMimeFormatOptions *options) const { g_mime_format_options_free(options); }
};
using FormatOptions = std::unique_ptr<GMimeFormatOptions, FreeFormatOptions>;

} // namespace platform::net::gmime
