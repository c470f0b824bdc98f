// The registry store's file reader: any bytes parse without a crash; a store is written back
// byte for byte; after a value is set, it reads back and every other value reads as before.
#include "platform/registry/regfile.h"

#include <cstdint>
#include <cstdlib>
#include <map>

using platform::registry::regfile::Document;
using platform::registry::regfile::Value;

namespace {

// Two optional values match when both are empty, or when both hold values equal in every listed
// field, rawType among them.
bool same(const std::optional<Value> &a, const std::optional<Value> &b)
{
    // Exactly one empty is a mismatch; two empty ones count as equal.
    if (!a || !b)
        return !a && !b;
    return a->name == b->name && a->type == b->type && a->text == b->text && a->dword == b->dword &&
           a->bytes == b->bytes && a->rawType == b->rawType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Input the reader rejects is no failure; only an accepted store goes on to the round-trip
    // checks.
    std::optional<Document> doc = Document::parse(bytes);
    if (!doc)
        return 0;
    // An accepted store must serialize to exactly the bytes it was read from.
    if (doc->serialize() != bytes)
        std::abort();

    const QStringList keys = doc->keyNames();
    // A snapshot of every value under every key, taken before the edit, to compare with the reread
    // store afterwards.
    std::map<QString, std::map<QString, std::optional<Value>>> before;
    for (const QString &key : keys)
        for (const QString &name : doc->valueNames(key))
            before[key][name] = doc->value(key, name);

    // The edited key is picked by the input size: with 3 keys and a size of 10 it is keys[1]. A
    // store with no keys gets a new key, so setValue must then create it.
    const QString key = keys.isEmpty() ? QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Fuzz")
                                       : keys[qsizetype(size % size_t(keys.size()))];
    Value set;
    set.name = QStringLiteral("FuzzValue");
    set.type = platform::registry::regfile::ValueType::Integer;
    set.dword = 42;
    doc->setValue(key, set);

    const std::optional<Document> again = Document::parse(doc->serialize());
    // The store is checked as reread from its own output, so the writer is exercised as well as
    // setValue.
    if (!again || !same(again->value(key, set.name), set))
        std::abort();
    for (const auto &[k, values] : before)
        for (const auto &[name, value] : values)
            if ((k != key || name.compare(set.name, Qt::CaseInsensitive) != 0) &&
                !same(again->value(k, name), value))
                std::abort();
    return 0;
}
