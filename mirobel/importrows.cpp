#include "mirobel/importrows.h"

#include "platform/data/clientdataset.h"

#include <QHash>
#include <QScopeGuard>

namespace mirobel {

using platform::data::ClientDataSet;
using platform::data::Field;
using platform::data::FieldType;

namespace {

const QString GroupField = QStringLiteral("REPID");

// One field's copy, both sides found once per table.
struct FieldPair
{
    const Field *from;
    Field *to;
};

void copyValue(const Field &from, Field &to)
{
    if (from.isNull()) {
        to.clear();
        return;
    }
    switch (to.dataType()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FormattedMemo:
        to.setAsBytes(from.asBytes());
        break;
    case FieldType::Date:
        to.setAsDate(from.asDate());
        break;
    case FieldType::Time:
        to.setAsTime(from.asTime());
        break;
    case FieldType::Boolean:
        to.setAsBoolean(from.asBoolean());
        break;
    default:
        to.setAsInteger(from.asInteger());
        break;
    }
}

} // namespace

int appendRows(ClientDataSet &source, ClientDataSet &live, const ImportFields &fields,
               std::optional<int> folder)
{
    std::vector<FieldPair> pairs;
    pairs.reserve(fields.names.size());
    for (const char *name : fields.names) {
        const QString fieldName = QLatin1String(name);
        pairs.push_back({source.fieldByName(fieldName), live.fieldByName(fieldName)});
    }
    const Field *sourceGroup = fields.renumberGroups ? source.fieldByName(GroupField) : nullptr;
    Field *liveGroup = fields.renumberGroups ? live.fieldByName(GroupField) : nullptr;
    QHash<int, int> groups; // source REPID -> the ID of its first row appended
    Field *folderField = folder ? live.fieldByName(QStringLiteral("FOLDER")) : nullptr;

    // The rows take their places in the live table's order all together at the end, also when
    // one fails (those before it stay).
    live.beginAppendBatch();
    int appended = 0;
    try {
        source.first();
        for (int counter = 1; counter <= source.recordCount(); ++counter) {
            live.append();
            // A row left pending would be stored by the user's next post, half filled.
            auto dropRow = qScopeGuard([&live] { live.cancel(); });
            for (const FieldPair &pair : pairs)
                copyValue(*pair.from, *pair.to);
            if (folderField)
                folderField->setAsInteger(*folder);
            if (sourceGroup && !sourceGroup->isNull()) {
                // The post numbers the new row with the table's next ID.
                auto group = groups.constFind(sourceGroup->asInteger());
                if (group == groups.cend())
                    group = groups.insert(sourceGroup->asInteger(), live.autoIncValue());
                liveGroup->setAsInteger(group.value());
            }
            live.post();
            dropRow.dismiss();
            ++appended;
            source.next();
        }
    } catch (...) {
        live.endAppendBatch();
        throw;
    }
    live.endAppendBatch();
    return appended;
}

} // namespace mirobel
