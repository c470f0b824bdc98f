// The registry store's file reader: any bytes parse without a crash, and what is written back
// reads back to the same values.
#include "platform/registry/regfile.h"

#include <cstdint>
#include <cstdlib>

using platform::registry::regfile::Document;

namespace {

bool sameValues(const Document &a, const Document &b)
{
    if (a.sections.size() != b.sections.size())
        return false;
    for (qsizetype i = 0; i < a.sections.size(); ++i) {
        const auto &sa = a.sections[i];
        const auto *sb = b.find(sa.name);
        if (!sb || sa.valueNames() != sb->valueNames())
            return false;
        for (const QString &name : sa.valueNames()) {
            const auto *va = sa.find(name);
            const auto *vb = sb->find(name);
            if (va->type != vb->type || va->text != vb->text || va->dword != vb->dword ||
                va->bytes != vb->bytes)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Document doc =
        Document::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const Document again = Document::parse(doc.serialize());
    if (!sameValues(doc, again))
        std::abort();
    return 0;
}
