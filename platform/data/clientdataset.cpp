/*
 * Implements an in-memory table: its fields are defined by addField or taken from a loaded packet,
 * and its rows are encoded by a RowLayout and owned in id order. Three row lists are kept in step:
 * rows (stored order and owner), order (every row in the active index order) and view (the rows of
 * order that pass the filters); current is a position in view. Loading is split in two:
 * preparePacket does all the work that can fail without touching the table, and finishLoad swaps
 * the result in. Edits go into a cell buffer in Edit or Insert state and are posted back into all
 * three lists. Notices to the controls and the event callbacks follow each change unless the
 * controls are disabled.
 */
#include "platform/data/clientdataset.h"

#include "platform/data/collation.h"
#include "platform/data/datapacket.h"
#include "platform/data/fieldvalue.h"
#include "platform/data/filterexpression.h"
#include "platform/data/keptorders.h"
#include "platform/data/parallel.h"
#include "platform/data/rowstore.h"
#include "platform/data/tablefile.h"
#include "platform/os/codepage.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace platform::data {

namespace {

// The argument of notify; each value picks one signal. enableControls sends all three when the
// disable count falls back to zero.
enum Notice
{
    StateNotice,
    LayoutNotice,
    ScrollNotice
};

// Whether a packet's field can fill a defined field: the same type, an integer for an
// auto-increment field or the other way round, or one blob for another.
bool compatible(FieldType stored, FieldType defined)
{
    // The families let a file that stores ID as a plain Integer fill an AutoInc field. Any two
    // types for which isBlobType holds also match, since both map to Blob.
    auto family = [](FieldType t) {
        if (t == FieldType::AutoInc)
            return FieldType::Integer;
        if (isBlobType(t))
            return FieldType::Blob;
        return t;
    };
    return family(stored) == family(defined);
}

} // namespace

// The order of an index: its field (none: stored order), the direction, the collation of
// strings. Rows tie in stored order.
struct IndexKey
{
    // These are references, so an IndexKey must not outlive the layout and collation it was made
    // from; Impl::key builds a fresh one for each call.
    const RowLayout &layout;
    const Collation &collation;
    int indexField = -1;
    bool descending = false;

    QString stringOf(const Row *row) const
    {
        return os::codepage::toUnicode(layout.bytes(row, indexField));
    }

    // Key order of a row against a cell of the index field: nulls first, strings collated.
    int compareKey(const Row *row, const CellView &key) const
    {
        const bool rowNull = layout.isNull(row, indexField);
        if (rowNull || key.null)
            return rowNull == key.null ? 0 : (rowNull ? -1 : 1);
        switch (layout.storage(indexField)) {
        case Storage::Bytes:
            // Strings are converted from the code page to Unicode and compared by the collation,
            // not byte by byte.
            return collation.compare(stringOf(row), os::codepage::toUnicode(key.bytes));
        case Storage::Real: {
            const double a = layout.real(row, indexField);
            return a < key.real ? -1 : a > key.real;
        }
        default: {
            const qint64 a = layout.integer(row, indexField);
            return a < key.integer ? -1 : a > key.integer;
        }
        }
    }

    // Whether a comes before b in the current order: key (reversed when descending), then
    // stored order.
    bool before(const Row *a, const Row *b) const
    {
        if (indexField >= 0) {
            int c = compareKey(a, layout.cell(b, indexField));
            if (descending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        // Ids grow in stored order, so this tie-break makes the order total: two different rows
        // never compare equal.
        return a->id < b->id;
    }

    // Sorts rows (in stored order) into this order.
    void sort(std::vector<Row *> &order) const
    {
        if (indexField < 0)
            return;
        const bool desc = descending;
        if (layout.storage(indexField) == Storage::Bytes) {
            sortByCollation(order);
            return;
        }
        const int f = indexField;
        const RowLayout &l = layout;
        // Reals use before directly; its id tie-break already keeps equal keys in stored order, so
        // std::sort is enough.
        if (l.storage(f) == Storage::Real) {
            std::sort(order.begin(), order.end(),
                      [&](const Row *a, const Row *b) { return before(a, b); });
            return;
        }
        struct Entry
        {
            qint64 key; // nulls first: below every value
            Row *row;
        };
        std::vector<Entry> entries;
        entries.reserve(order.size());
        for (Row *r : order) {
            const bool null = l.isNull(r, f);
            qint64 k = null ? std::numeric_limits<qint64>::min() : l.integer(r, f);
            // Descending negates the key so that an ascending sort gives the reverse order. Keys 5
            // and 9 become -5 and -9, which puts 9 first. Nulls become the maximum and move to the
            // end, as before does with the comparison reversed.
            if (desc)
                k = null ? std::numeric_limits<qint64>::max() : -k;
            entries.push_back({k, r});
        }
        // Rows of one key stay in stored order, the order they come in.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry &a, const Entry &b) { return a.key < b.key; });
        for (size_t i = 0; i < entries.size(); ++i)
            order[i] = entries[i].row;
    }

    // Sorts by the string index field through sort keys, the first eight bytes of each held in
    // its entry so that most comparisons stay there. A large table is cut into parts whose keys
    // are made and sorted at once, then merged.
    void sortByCollation(std::vector<Row *> &order) const
    {
        struct Entry
        {
            // Holds the key's byte offset in the arena until all keys are made, then the first
            // eight key bytes packed big-endian and padded with zeros.
            quint64 prefix;
            const uint8_t *key;
            quint32 length;
            Row *row;
            // A null row has no key bytes; the null flag alone places it before every other row.
            bool null;
        };
        const bool desc = descending;
        const auto before = [desc](const Entry &a, const Entry &b) {
            int c;
            if (a.null != b.null)
                c = a.null ? -1 : 1;
            else if (a.prefix != b.prefix)
                c = a.prefix < b.prefix ? -1 : 1;
            else {
                // An empty key may have no bytes at all (a null pointer memcmp must not see).
                const quint32 common = std::min(a.length, b.length);
                c = common ? std::memcmp(a.key, b.key, common) : 0;
                if (c == 0)
                    c = a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
            }
            if (desc)
                c = -c;
            // Descending reverses the whole result, nulls included, so nulls go last; rows that
            // tie still go by ascending id.
            return c != 0 ? c < 0 : a.row->id < b.row->id;
        };
        constexpr size_t RowsPerPart = 25000;
        // 10,000 rows give 0 parts, clamped to 1; 60,000 rows give 2; 200,000 rows give 8, clamped
        // to 4.
        const size_t parts = std::clamp<size_t>(order.size() / RowsPerPart, 1, 4);
        std::vector<std::vector<uint8_t>> arenas(parts);
        std::vector<std::vector<Entry>> sorted(parts);
        const auto sortPart = [&](size_t part) {
            const Collation copy(collation); // one thread each
            std::vector<uint8_t> &arena = arenas[part];
            std::vector<Entry> &entries = sorted[part];
            const size_t from = order.size() * part / parts;
            // Multiplying before dividing splits the rows evenly and ends the last part exactly at
            // order.size(). For example, 60,000 rows in 2 parts give 0–30,000 and 30,000–60,000.
            const size_t to = order.size() * (part + 1) / parts;
            entries.reserve(to - from);
            for (size_t i = from; i < to; ++i) {
                Row *r = order[i];
                // The offset rides in the prefix slot. The length is the number of bytes
                // appendSortKey added, which is 0 for a null row.
                const auto offset = quint32(arena.size());
                const bool null = layout.isNull(r, indexField);
                if (!null)
                    copy.appendSortKey(stringOf(r), arena);
                entries.push_back({offset, nullptr, quint32(arena.size()) - offset, r, null});
            }
            // Pointers are taken only after the loop: until then the arena may grow, and a growing
            // vector moves its bytes.
            for (Entry &e : entries) {
                const uint8_t *key = arena.data() + e.prefix; // the offset until now
                e.key = key;
                e.prefix = 0;
                for (quint32 k = 0; k < 8; ++k)
                    e.prefix = (e.prefix << 8) | (k < e.length ? key[k] : 0);
            }
            std::sort(entries.begin(), entries.end(), before);
        };
        // Each part writes only its own arena and entry list, so the parts share no written state.
        runAtOnceOrThrow(parts, sortPart); // a part may run out of memory
        std::vector<Entry> merged = std::move(sorted[0]);
        // The parts are merged in turn into one growing list. The key pointers stay valid because
        // the arenas live until the function returns.
        for (size_t part = 1; part < parts; ++part) {
            std::vector<Entry> next;
            next.reserve(merged.size() + sorted[part].size());
            std::merge(merged.begin(), merged.end(), sorted[part].begin(), sorted[part].end(),
                       std::back_inserter(next), before);
            merged = std::move(next);
        }
        for (size_t i = 0; i < merged.size(); ++i)
            order[i] = merged[i].row;
    }
};

struct ClientDataSet::Impl
{
    RowLayout layout;
    std::vector<RowPtr> rows; // stored order, the order of the ids; the one owner of the rows
    std::vector<Row *> order; // index order
    std::vector<Row *> view;  // the filtered index order
    int current = -1;         // position in view
    // Ids only grow, so a new row pushed onto rows keeps rows sorted by id, which ownerOf and
    // viewPosition depend on.
    quint64 nextId = 1;
    std::vector<Cell> buffer; // the row being edited or inserted
    // Set only in Edit state: the row the buffer was decoded from. It is null during an insert,
    // and post uses this to tell an update from a new row.
    Row *editRow = nullptr;
    // Resolved from the index name by rebuildOrder; -1 means stored order.
    int indexField = -1;
    bool descending = false;
    std::unique_ptr<FilterExpression> filter;
    // The text filter and setEqualityFilter's equality filter apply only while filtering is on,
    // and a row must pass both.
    std::unique_ptr<FilterExpression> equality;
    Collation collation;
    QList<PacketParam> params; // the table parameters of the packet last loaded
    // The rows sorted for an index ahead of time (while loading), until they change.
    QString sortedFor;
    std::vector<Row *> sorted;
    // Whether `order` holds the rows in the order of indexField and descending.
    bool orderBuilt = false;
    // Compares rows under any order, not just the active one, so kept orders and inserts into them
    // can share it.
    const RowLess less = [this](const RowOrder &o, const Row *a, const Row *b) {
        return IndexKey{layout, collation, o.field, o.descending}.before(a, b);
    };
    // The orders of the other indexes built so far.
    KeptOrders kept{less};
    // An append batch is open; the rows it appended, in their order of posting.
    bool batching = false;
    std::vector<Row *> batch;

    // Called on every row change, because a list presorted at load no longer matches the rows once
    // they change.
    void dropSorted()
    {
        sortedFor.clear();
        sorted.clear();
    }

    // Fields, layout, nextId and the filters stay. orderBuilt false makes the next rebuildOrder
    // build a new order instead of keeping the old one.
    void freeRows()
    {
        batch.clear();
        dropSorted();
        rows.clear();
        order.clear();
        view.clear();
        kept.clear();
        orderBuilt = false;
        current = -1;
    }

    RowOrder activeOrder() const { return {indexField, descending}; }

    bool passes(const Row *row, bool filtered) const
    {
        if (!filtered)
            return true;
        if (filter && !filter->matches(layout, row))
            return false;
        return !equality || equality->matches(layout, row);
    }

    IndexKey key() const { return {layout, collation, indexField, descending}; }
    int compareKey(const Row *row, const CellView &k) const { return key().compareKey(row, k); }
    bool before(const Row *a, const Row *b) const { return key().before(a, b); }

    void sortOrder()
    {
        order.resize(rows.size());
        std::transform(rows.begin(), rows.end(), order.begin(),
                       [](const RowPtr &r) { return r.get(); });
        // With no index the sort returns at once, leaving order in stored order.
        key().sort(order);
    }

    // The order and the view are sorted in the active order: a row is found by its key.
    int positionIn(const std::vector<Row *> &list, const Row *row) const
    {
        return findRow(list, row, activeOrder(), less);
    }

    // Returns the row's position in the list.
    int insertSorted(std::vector<Row *> &list, Row *row) const
    {
        return insertRow(list, row, activeOrder(), less);
    }

    // The stored order is the order of the rows' ids.
    std::vector<RowPtr>::iterator ownerOf(const Row *row)
    {
        // The binary search by id normally finds the row directly; the linear scan runs only when
        // the entry at that id is a different object.
        const auto it =
            std::lower_bound(rows.begin(), rows.end(), row->id,
                             [](const RowPtr &r, quint64 wanted) { return r->id < wanted; });
        return it != rows.end() && it->get() == row
                   ? it
                   : std::find_if(rows.begin(), rows.end(),
                                  [row](const RowPtr &r) { return r.get() == row; });
    }

    void erase(std::vector<Row *> &list, const Row *row) const
    {
        const int position = positionIn(list, row);
        // A row that is not found is left alone, so erasing a row that the filter keeps out of the
        // view does nothing.
        if (position >= 0)
            list.erase(list.begin() + position);
    }

    // The row of a bookmark's id in the view; -1 when it was deleted or is filtered out.
    int viewPosition(quint64 id, bool filtered) const
    {
        const auto it =
            std::lower_bound(rows.begin(), rows.end(), id,
                             [](const RowPtr &r, quint64 wanted) { return r->id < wanted; });
        // The id is looked up in rows first, so a deleted row gives -1 without any search of the
        // view.
        if (it == rows.end() || (*it)->id != id || !passes(it->get(), filtered))
            return -1;
        return positionIn(view, it->get());
    }
};

QString stateName(DataSetState state)
{
    switch (state) {
    case DataSetState::Inactive:
        return QStringLiteral("Inactive");
    case DataSetState::Browse:
        return QStringLiteral("Browse");
    case DataSetState::Edit:
        return QStringLiteral("Edit");
    case DataSetState::Insert:
        return QStringLiteral("Insert");
    }
    return {};
}

ClientDataSet::ClientDataSet(const QString &componentName, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    // The object name becomes the prefix of every error message this table raises.
    setObjectName(componentName);
}

ClientDataSet::~ClientDataSet()
{
    // The Field objects are raw pointers owned here; the rows free themselves through their unique
    // pointers in Impl.
    qDeleteAll(m_fields);
}

void ClientDataSet::checkActive() const
{
    if (!active())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

QString ClientDataSet::errorPrefix() const
{
    // With the name "NotesTable", errors read "NotesTable: …"; an unnamed table adds nothing.
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void ClientDataSet::fail(const QString &message) const
{
    throw DatabaseError(errorPrefix() + message);
}

// --- Definition ---

Field *ClientDataSet::addField(const QString &name, FieldType type, int size)
{
    // Definition changes are refused while the table is open, because the row layout is fixed at
    // open.
    if (active())
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (findField(name))
        fail(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (type == FieldType::String && size <= 0)
        fail(QStringLiteral("Invalid field size"));
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    // A field's index is its position when created. Fields are replaced only all at once, so the
    // indexes stay 0 to count-1.
    auto *f = new Field(this, int(m_fields.size()), def);
    m_fields.append(f);
    return f;
}

void ClientDataSet::addIndex(const QString &name, const QString &fieldName, bool descending)
{
    // The field must exist when the index is defined. Index names are not checked for duplicates.
    if (!findField(fieldName))
        fail(QStringLiteral("Field '%1' not found").arg(fieldName));
    m_indexes.append({name, fieldName, descending});
}

void ClientDataSet::addIndexPair(const QString &name, const QString &fieldName)
{
    addIndex(name, fieldName, false);
    // "INDEX_NAME" gives "INDEX_NAME" ascending and "INDEX_NAMEDESC" descending.
    addIndex(name + QStringLiteral("DESC"), fieldName, true);
}

void ClientDataSet::addFields(const QList<FieldDef> &defs)
{
    for (const FieldDef &def : defs) {
        Field *f = addField(def.name, def.type, def.size);
        // Copying the whole definition keeps attributes beyond name, type and size; an AutoInc
        // field is then forced read-only.
        f->m_def = def;
        if (def.type == FieldType::AutoInc)
            f->m_def.readOnly = true;
    }
}

void ClientDataSet::addIndexPairs(const QList<std::pair<QString, QString>> &nameAndField)
{
    for (const auto &[name, fieldName] : nameAndField)
        addIndexPair(name, fieldName);
}

void ClientDataSet::copyDefinitionFrom(const ClientDataSet &other, bool withIndexes)
{
    if (active())
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    qDeleteAll(m_fields);
    m_fields.clear();
    for (const Field *f : other.m_fields) {
        auto *copy = new Field(*f);
        // The copy keeps its source's index, which matches its new position because fields are
        // copied in order.
        copy->m_dataSet = this;
        m_fields.append(copy);
    }
    m_indexes = withIndexes ? other.m_indexes : QList<IndexDef>();
}

// Skips the open-table check; finishLoad uses it to take the packet's fields while it replaces the
// table.
void ClientDataSet::adoptFields(const QList<FieldDef> &defs)
{
    qDeleteAll(m_fields);
    m_fields.clear();
    for (const FieldDef &def : defs)
        m_fields.append(new Field(this, int(m_fields.size()), def));
}

int ClientDataSet::fieldCount() const
{
    return int(m_fields.size());
}

Field *ClientDataSet::field(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index] : nullptr;
}

Field *ClientDataSet::findField(const QString &name) const
{
    // The match ignores case, so "name" finds "NAME", and addField refuses the two as duplicates.
    for (Field *f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field *ClientDataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

QList<FieldDef> ClientDataSet::fieldDefs() const
{
    QList<FieldDef> defs;
    for (const Field *f : m_fields)
        defs.append(f->def());
    return defs;
}

QStringList ClientDataSet::indexNames() const
{
    QStringList names;
    for (const IndexDef &i : m_indexes)
        names.append(i.name);
    return names;
}

// --- Notifications ---

void ClientDataSet::notify(int what)
{
    // Notices sent while disabled are dropped, not queued; enableControls sends all three at the
    // end instead.
    if (m_disableCount > 0)
        return;
    switch (what) {
    case StateNotice:
        emit stateChanged();
        break;
    case LayoutNotice:
        emit dataSetChanged();
        break;
    case ScrollNotice:
        emit scrolled();
        break;
    }
}

void ClientDataSet::disableControls()
{
    ++m_disableCount;
}

void ClientDataSet::enableControls()
{
    // A call with no matching disableControls is ignored, so the count never goes below zero.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        emit stateChanged();
        emit dataSetChanged();
        emit scrolled();
    }
}

// Every cursor move ends here: position and BOF/EOF first, then the scroll notice, then the
// afterScroll event.
void ClientDataSet::scrollEvents(int newCurrent, bool bof, bool eof)
{
    d->current = newCurrent;
    m_bof = bof;
    m_eof = eof;
    notify(ScrollNotice);
    if (afterScroll)
        afterScroll(this);
}

// --- Open, close, files ---

void ClientDataSet::settleBatch()
{
    // Moves the batch rows into order (if built) and into the kept orders, but not into view;
    // endAppendBatch adds them to the view.
    if (d->batch.empty())
        return;
    const std::vector<Row *> rows = std::exchange(d->batch, {});
    if (d->orderBuilt)
        insertRows(d->order, rows, d->activeOrder(), d->less);
    d->kept.inserted(rows);
}

void ClientDataSet::beginAppendBatch()
{
    // Rows left over from an earlier batch are settled first, so the new batch starts empty.
    settleBatch();
    d->batching = true;
}

void ClientDataSet::endAppendBatch()
{
    if (!d->batching)
        return;
    d->batching = false;
    if (d->batch.empty())
        return;
    // A copy is taken because settleBatch empties the batch.
    const std::vector<Row *> rows = d->batch;
    settleBatch();
    std::vector<Row *> shown;
    for (Row *row : rows)
        if (d->passes(row, m_filtered))
            shown.push_back(row);
    Row *const current =
        shown.empty() ? (d->current >= 0 ? d->view[size_t(d->current)] : nullptr) : shown.back();
    insertRows(d->view, shown, d->activeOrder(), d->less);
    notify(LayoutNotice);
    const int position = current ? d->positionIn(d->view, current) : -1;
    // BOF and EOF are both true only when the view is empty.
    scrollEvents(position, d->view.empty(), d->view.empty());
}

void ClientDataSet::rebuildOrder()
{
    // Rows of an open batch are in the table: the orders kept and built now hold them.
    settleBatch();
    // The order in force is kept for a later return to it.
    if (d->orderBuilt)
        d->kept.keep(d->activeOrder(), std::move(d->order));
    d->orderBuilt = true;
    d->indexField = -1;
    d->descending = false;
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &i : m_indexes) {
            // The loop does not stop at a match, so with two definitions of one name the last one
            // sets the order. A field that is not found leaves stored order.
            if (i.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
                const Field *f = findField(i.fieldName);
                d->indexField = f ? f->index() : -1;
                d->descending = i.descending;
            }
        }
    }
    // An order built earlier for these settings is taken back without sorting.
    if (auto kept = d->kept.take(d->activeOrder())) {
        d->order = std::move(*kept);
        return;
    }
    // The list presorted at load for this index is used once and then dropped.
    if (d->indexField >= 0 && !d->sortedFor.isEmpty() &&
        d->sortedFor.compare(m_indexName, Qt::CaseInsensitive) == 0) {
        d->order = std::move(d->sorted);
        d->dropSorted();
        return;
    }
    d->sortOrder();
}

void ClientDataSet::rebuildView()
{
    d->view.clear();
    d->view.reserve(d->order.size());
    const bool on = m_filtered;
    for (Row *r : d->order)
        if (d->passes(r, on))
            d->view.push_back(r);
    // Controls told of the new view read the current row before the cursor is placed: it must
    // be a row of this view.
    d->current = std::min(d->current, int(d->view.size()) - 1);
}

// The table is open with its rows: order and filter them and tell the controls.
void ClientDataSet::finishOpen()
{
    // The order of steps matters: state first, then order and view, then the notices, afterOpen,
    // and finally the cursor's first scroll.
    m_state = DataSetState::Browse;
    rebuildOrder();
    rebuildView();
    notify(StateNotice);
    notify(LayoutNotice);
    if (afterOpen)
        afterOpen(this);
    scrollEvents(d->view.empty() ? -1 : 0, true, d->view.empty());
}

void ClientDataSet::open()
{
    if (active())
        return;
    // The layout is rebuilt from the current fields; the table opens with no rows.
    d->layout = RowLayout(fieldDefs());
    d->freeRows();
    d->params.clear();
    if (!m_filterText.isEmpty())
        d->filter = FilterExpression::parse(m_filterText, fieldDefs());
    finishOpen();
}

void ClientDataSet::close()
{
    if (!active())
        return;
    d->buffer.clear();
    d->editRow = nullptr;
    d->freeRows();
    m_state = DataSetState::Inactive;
    m_modified = false;
    // A closed table reports both BOF and EOF.
    m_bof = m_eof = true;
    notify(StateNotice);
    notify(LayoutNotice);
    if (afterClose)
        afterClose(this);
}

struct PreparedLoad::Data
{
    // The path is added to errors in finishLoad as "message (path)".
    QString path; // named in errors; empty for a packet
    bool adopt = false;
    QList<FieldDef> fields; // the table's fields with what the packet keeps of them
    RowLayout layout;
    std::vector<RowPtr> rows;
    QList<PacketParam> params;
    std::unique_ptr<FilterExpression> filter;
    bool dropFilterText = false;
    qint64 nextAutoInc = 1;
    QString sortedFor; // the index `sorted` is in, if any
    std::vector<Row *> sorted;
};

PreparedLoad::PreparedLoad() = default;
PreparedLoad::PreparedLoad(PreparedLoad &&) noexcept = default;
PreparedLoad &PreparedLoad::operator=(PreparedLoad &&) noexcept = default;
PreparedLoad::~PreparedLoad() = default;

void ClientDataSet::loadFromFile(const QString &path)
{
    // A whole-file read with no index name, so nothing is presorted.
    finishLoad(prepareFile(path, readTableFile(path), {}));
}

void ClientDataSet::loadFromPacket(const QByteArray &bytes)
{
    finishLoad(preparePacket(bytes, {}));
}

PreparedLoad ClientDataSet::prepareLoad(const QString &path, const QString &indexName) const
{
    // Only the definition is read, so the table stays unchanged until finishLoad.
    const os::FileView file = viewTableFile(path);
    return prepareFile(path, file.bytes(), indexName);
}

PreparedLoad ClientDataSet::prepareFile(const QString &path, QByteArrayView bytes,
                                        const QString &indexName) const
{
    try {
        PreparedLoad load = preparePacket(bytes, indexName);
        load.d->path = path;
        return load;
    } catch (const DatabaseError &e) {
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(e.message(), path));
    }
}

PreparedLoad ClientDataSet::preparePacket(QByteArrayView bytes, const QString &indexName) const
{
    // The field list first: a packet for another table is refused before a row is read.
    PacketReader reader(bytes);
    const QList<FieldDef> &stored = reader.fields();
    PreparedLoad load;
    load.d = std::make_unique<PreparedLoad::Data>();
    PreparedLoad::Data &p = *load.d;
    // A table with no fields defined takes the packet's fields; otherwise its own fields must be
    // found in the packet.
    p.adopt = m_fields.isEmpty();
    p.fields = p.adopt ? stored : fieldDefs();
    QList<FieldDef> &own = p.fields;

    // Where each of our fields sits in the packet. A field of the same type and size keeps
    // the packet's parameters, so that it is written back as it came.
    QHash<QString, int> storedIndex;
    storedIndex.reserve(stored.size());
    for (int k = 0; k < stored.size(); ++k)
        storedIndex.insert(stored[k].name.toCaseFolded(), k);
    std::vector<int> source(size_t(own.size()));
    for (int i = 0; i < own.size(); ++i) {
        const int found = storedIndex.value(own[i].name.toCaseFolded(), -1);
        // Every defined field must be in the packet with a compatible type; the packet's extra
        // fields get no source and are not read.
        if (found < 0)
            throw DatabaseError(errorPrefix() +
                                QStringLiteral("Field '%1' not found").arg(own[i].name));
        const FieldDef &from = stored[found];
        if (!compatible(from.type, own[i].type))
            throw DatabaseError(errorPrefix() +
                                QStringLiteral("Type mismatch for field '%1'").arg(own[i].name));
        source[size_t(i)] = found;
        const bool same = from.type == own[i].type && from.size == own[i].size &&
                          from.subType == own[i].subType && from.decimals == own[i].decimals;
        own[i].params = same ? from.params : QList<PacketParam>();
        own[i].otherAttributes = same ? from.otherAttributes : 0;
    }

    // The filter before the rows: a refusal must not leave rows without an owner.
    if (!m_filterText.isEmpty()) {
        try {
            p.filter = FilterExpression::parse(m_filterText, own);
        } catch (const DatabaseError &) {
            if (!p.adopt)
                throw;
            p.dropFilterText = true; // a table of other fields: its old filter cannot apply
        }
    }

    p.layout = RowLayout(own);
    p.rows = reader.readRows(p.layout, own, source, d->nextId);
    p.params = reader.params();

    try {
        // The next ID: the file's, but never one that is already taken.
        p.nextAutoInc = reader.autoIncValue().value_or(1);
        for (int i = 0; i < own.size(); ++i) {
            if (own[i].type != FieldType::AutoInc)
                continue;
            for (const RowPtr &r : p.rows)
                if (!p.layout.isNull(r.get(), i))
                    p.nextAutoInc = std::max(p.nextAutoInc, p.layout.integer(r.get(), i) + 1);
        }
        // The index about to be set, sorted here so that setting it costs nothing.
        int field = -1;
        bool descending = false;
        for (const IndexDef &index : m_indexes) {
            // An empty index name matches nothing, so nothing is presorted.
            if (indexName.isEmpty() || index.name.compare(indexName, Qt::CaseInsensitive) != 0)
                continue;
            const auto found = std::find_if(own.begin(), own.end(), [&](const FieldDef &f) {
                return f.name.compare(index.fieldName, Qt::CaseInsensitive) == 0;
            });
            field = found == own.end() ? -1 : int(found - own.begin());
            descending = index.descending;
        }
        if (field >= 0) {
            p.sorted.resize(p.rows.size());
            std::transform(p.rows.begin(), p.rows.end(), p.sorted.begin(),
                           [](const RowPtr &r) { return r.get(); });
            // Sorted with the table's collation over the new layout, the same way rebuildOrder
            // would sort.
            IndexKey{p.layout, d->collation, field, descending}.sort(p.sorted);
            p.sortedFor = indexName;
        }
    } catch (const std::bad_alloc &) {
        // Running out of memory becomes a DatabaseError, so the caller sees one kind of failure.
        throw DatabaseError(QStringLiteral("Invalid data packet: too large to hold in memory"));
    }
    return load;
}

void ClientDataSet::finishLoad(PreparedLoad load)
{
    PreparedLoad::Data &p = *load.d;
    try {
        // Nothing can fail from here on until the events: replace the table.
        d->buffer.clear();
        d->editRow = nullptr;
        d->freeRows();
        if (p.adopt) {
            adoptFields(p.fields);
        } else {
            // When not adopting, p.fields is fieldDefs() in field order, so index i lines up.
            for (int i = 0; i < m_fields.size(); ++i) {
                m_fields[i]->m_def.params = p.fields[i].params;
                m_fields[i]->m_def.otherAttributes = p.fields[i].otherAttributes;
            }
        }
        if (p.dropFilterText)
            m_filterText.clear();
        d->layout = std::move(p.layout);
        d->rows = std::move(p.rows);
        // Rows are in id order, so the last one has the highest id; an empty load keeps nextId as
        // it was.
        d->nextId = d->rows.empty() ? d->nextId : d->rows.back()->id + 1;
        d->params = std::move(p.params);
        d->filter = std::move(p.filter);
        d->sortedFor = p.sortedFor;
        d->sorted = std::move(p.sorted);
        // The next value is clamped to the largest qint32.
        m_autoIncValue = int(std::min<qint64>(p.nextAutoInc, std::numeric_limits<qint32>::max()));
        m_changeCount = 0;
        m_modified = false;
        finishOpen();
    } catch (const DatabaseError &e) {
        if (p.path.isEmpty())
            throw;
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(e.message(), p.path));
    }
}

std::optional<qint32> ClientDataSet::packetAutoIncValue() const
{
    const bool hasAutoInc = std::any_of(m_fields.begin(), m_fields.end(), [](const Field *f) {
        return f->dataType() == FieldType::AutoInc;
    });
    // A table without an AutoInc field writes no counter to the packet.
    return hasAutoInc ? std::optional<qint32>(m_autoIncValue) : std::nullopt;
}

QByteArray ClientDataSet::packet() const
{
    return writePacket(fieldDefs(), d->layout, d->rows, packetAutoIncValue(), d->params);
}

QByteArray ClientDataSet::saveToPacket()
{
    checkActive();
    // A pending edit is posted or cancelled before the packet is made.
    checkBrowseMode();
    return packet();
}

void ClientDataSet::saveToFile(const QString &path)
{
    checkActive();
    checkBrowseMode();
    writeToFile(path);
}

void ClientDataSet::writeToFile(const QString &path) const
{
    // Unlike saveToFile, this does not settle a pending edit; it writes the stored rows as they
    // are.
    checkActive();
    // Written in the pieces it is made in: a large table's rows are laid out on several threads.
    writeTableFile(
        path, writePacketPieces(fieldDefs(), d->layout, d->rows, packetAutoIncValue(), d->params));
}

// --- Cursor ---

int ClientDataSet::recordCount() const
{
    // Counts only the view; totalRowCount counts every row, filtered or not.
    return int(d->view.size());
}

int ClientDataSet::totalRowCount() const
{
    return int(d->rows.size());
}

bool ClientDataSet::isEmpty() const
{
    // During an insert into an empty view, the table does not count as empty.
    return d->view.empty() && m_state != DataSetState::Insert;
}

int ClientDataSet::currentRow() const
{
    return d->current;
}

int ClientDataSet::recNo() const
{
    return d->current < 0 ? -1 : d->current + 1;
}

void ClientDataSet::first()
{
    checkActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(this);
    scrollEvents(d->view.empty() ? -1 : 0, true, d->view.empty());
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(this);
    scrollEvents(int(d->view.size()) - 1, d->view.empty(), true);
}

int ClientDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    // A move toward an edge already reached is 0 and fires no events.
    if (distance == 0 || d->view.empty() || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    if (beforeScroll)
        beforeScroll(this);
    const int count = int(d->view.size());
    const qint64 wanted = qint64(d->current) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, count - 1));
    const int moved = target - d->current;
    // With 5 rows, current 3 and distance 4: wanted 7, target 4, moved 1, EOF set. From 2 with
    // -10: wanted -8, target 0, moved -2, BOF set. The qint64 sum cannot overflow.
    scrollEvents(target, wanted < 0, wanted >= count);
    return moved;
}

void ClientDataSet::next()
{
    moveBy(1);
}

void ClientDataSet::prior()
{
    moveBy(-1);
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    // Numbers outside 1 to the row count, and the current row itself, do nothing.
    if (recNo < 1 || recNo > int(d->view.size()) || recNo - 1 == d->current)
        return;
    if (beforeScroll)
        beforeScroll(this);
    // BOF and EOF are cleared even when recNo is the first or last row.
    scrollEvents(recNo - 1, false, false);
}

// --- Fields of the current row ---

CellView ClientDataSet::currentCell(int field) const
{
    // While editing, fields read the buffer, not the stored row.
    if (editing())
        return d->buffer[size_t(field)].view();
    if (m_state == DataSetState::Inactive || d->current < 0)
        return {};
    return d->layout.cell(d->view[size_t(d->current)], field);
}

void ClientDataSet::writeCell(int field, Cell &&value)
{
    Field *f = m_fields[field];
    if (!editing())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (f->readOnly())
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->fieldName()));
    d->buffer[size_t(field)] = std::move(value);
    m_modified = true;
    // The change signal is held back while controls are disabled, as the notices are.
    if (m_disableCount == 0)
        emit recordChanged(f);
}

// --- States ---

void ClientDataSet::append()
{
    // There is no separate append: the new row's place comes from the active index when it is
    // posted.
    insert();
}

void ClientDataSet::insert()
{
    checkActive();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(this);
    if (beforeScroll)
        beforeScroll(this);
    // Every cell starts null, so a null AutoInc cell gets the next value at post.
    d->buffer.assign(size_t(m_fields.size()), Cell());
    d->editRow = nullptr;
    m_state = DataSetState::Insert;
    m_modified = false;
    m_bof = false;
    m_eof = true;
    notify(StateNotice);
    if (m_disableCount == 0)
        emit recordChanged(nullptr);
    if (afterInsert)
        afterInsert(this);
    notify(ScrollNotice);
    if (afterScroll)
        afterScroll(this);
}

void ClientDataSet::edit()
{
    if (editing())
        return;
    checkActive();
    // Editing an empty view turns into an insert.
    if (d->view.empty() || d->current < 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(this);
    d->editRow = d->view[size_t(d->current)];
    d->layout.decode(d->editRow, d->buffer);
    m_state = DataSetState::Edit;
    m_modified = false;
    notify(StateNotice);
    if (afterEdit)
        afterEdit(this);
}

void ClientDataSet::post()
{
    if (!editing())
        return;
    // updateRecord lets bound controls write pending text. Either it or beforePost may post or
    // cancel the row itself, so the state is checked after each.
    emit updateRecord();
    if (!editing())
        return;
    if (beforePost)
        beforePost(this);
    if (!editing())
        return; // the handler settled the row itself
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting) {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i]->dataType() == FieldType::AutoInc && d->buffer[size_t(i)].null) {
                d->buffer[size_t(i)].null = false;
                // With the counter at 15 the row gets 15 and the counter 16. An explicit ID is
                // kept and the counter does not move.
                d->buffer[size_t(i)].integer = m_autoIncValue++;
            }
        }
    }
    std::vector<CellView> cells(d->buffer.size());
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = d->buffer[i].view();
    Row *old = d->editRow;
    d->dropSorted();
    // An edited row keeps its id; a new one takes nextId.
    RowPtr owned = d->layout.encode(cells.data(), old ? old->id : d->nextId++);
    Row *row = owned.get();
    int oldPosition = d->current;
    int position = -1;
    const bool shown = d->passes(row, m_filtered);
    if (old) {
        // The new version takes the old one's places, each found by the old key.
        const RowOrder active = d->activeOrder();
        replaceRow(d->order, old, row, active, d->less);
        if (shown) {
            position = replaceRow(d->view, old, row, active, d->less);
            if (position < 0)
                position = d->insertSorted(d->view, row);
        } else {
            d->erase(d->view, old);
        }
        d->kept.replaced(old, row);
        *d->ownerOf(old) = std::move(owned); // frees the old version
    } else {
        d->rows.push_back(std::move(owned));
        oldPosition = std::max(0, d->current);
        // A batched row is only in rows and batch until settled, so order and view stay as they
        // were and the cursor does not move.
        if (d->batching) {
            d->batch.push_back(row);
        } else {
            d->insertSorted(d->order, row);
            d->kept.inserted(row);
            if (shown)
                position = d->insertSorted(d->view, row);
        }
    }
    if (position >= 0)
        d->current = position;
    else
        d->current = d->view.empty() ? -1 : std::min(oldPosition, int(d->view.size()) - 1);
    m_bof = d->view.empty();
    m_eof = d->view.empty();
    d->buffer.clear();
    d->editRow = nullptr;
    m_state = DataSetState::Browse;
    m_modified = false;
    // Counts posts since the last load or mergeChangeLog; it is reset by those two.
    ++m_changeCount;
    notify(StateNotice);
    notify(LayoutNotice);
    if (afterPost)
        afterPost(this);
}

void ClientDataSet::cancel()
{
    if (!editing())
        return;
    if (beforeCancel)
        beforeCancel(this);
    d->buffer.clear();
    d->editRow = nullptr;
    m_state = DataSetState::Browse;
    m_modified = false;
    // BOF is set at the first row; EOF only when the view is empty.
    m_bof = d->view.empty() || d->current <= 0;
    m_eof = d->view.empty();
    notify(StateNotice);
    if (m_disableCount == 0)
        emit recordChanged(nullptr);
    if (afterCancel)
        afterCancel(this);
}

void ClientDataSet::remove()
{
    // Removing a row being inserted just discards it.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    checkActive();
    if (d->view.empty() || d->current < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (beforeDelete)
        beforeDelete(this);
    if (beforeScroll)
        beforeScroll(this);
    Row *row = d->view[size_t(d->current)];
    d->buffer.clear();
    d->editRow = nullptr;
    d->dropSorted();
    // The view entry is erased by position, order by key, and the owner last, because the lookups
    // read the row.
    d->view.erase(d->view.begin() + d->current);
    d->erase(d->order, row);
    d->kept.removed(row);
    d->rows.erase(d->ownerOf(row)); // frees the row
    ++m_changeCount;
    const int count = int(d->view.size());
    // Bound controls read the current row on the notices below: it must be one that exists.
    d->current = count == 0 ? -1 : std::min(d->current, count - 1);
    const bool wasEditing = m_state != DataSetState::Browse;
    m_state = DataSetState::Browse;
    m_modified = false;
    // Removing from Edit state drops the buffered changes; only then is there a state change to
    // report.
    if (wasEditing)
        notify(StateNotice);
    notify(LayoutNotice);
    if (afterDelete)
        afterDelete(this);
    scrollEvents(d->current, count == 0, count == 0);
}

void ClientDataSet::checkBrowseMode()
{
    if (!editing())
        return;
    emit updateRecord();
    if (!editing())
        return;
    // A modified buffer is posted and an unmodified one is cancelled, so nothing is ever left in
    // an edit state.
    if (m_modified)
        post();
    else
        cancel();
}

// --- Order and filter ---

QString ClientDataSet::indexFieldName() const
{
    for (const IndexDef &i : m_indexes)
        if (i.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            return i.fieldName;
    return {};
}

bool ClientDataSet::indexDescending() const
{
    for (const IndexDef &i : m_indexes)
        if (i.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            return i.descending;
    return false;
}

void ClientDataSet::checkIndexName(const QString &name) const
{
    // An empty name is valid and means stored order.
    if (!name.isEmpty() && !std::any_of(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &i) {
            return i.name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        fail(QStringLiteral("Index '%1' not found").arg(name));
}

void ClientDataSet::setIndexName(const QString &name)
{
    checkIndexName(name);
    // On a closed table the name is only stored; open applies it through rebuildOrder.
    if (!active()) {
        m_indexName = name;
        return;
    }
    checkBrowseMode();
    Row *current = d->current >= 0 ? d->view[size_t(d->current)] : nullptr;
    m_indexName = name;
    rebuildOrder();
    rebuildView();
    notify(LayoutNotice);
    const int position = current ? d->positionIn(d->view, current) : -1;
    // The cursor stays on the same row at its new position; BOF is set when that row is first.
    scrollEvents(position, position <= 0, d->view.empty());
}

void ClientDataSet::setFilter(const QString &text)
{
    std::unique_ptr<FilterExpression> parsed;
    // Blank text clears the filter. A parse error is raised again with this table's prefix.
    if (!text.trimmed().isEmpty()) {
        try {
            parsed = FilterExpression::parse(text, fieldDefs());
        } catch (const DatabaseError &e) {
            fail(e.message());
        }
    }
    if (!active()) {
        m_filterText = text;
        d->filter = std::move(parsed);
        return;
    }
    checkBrowseMode();
    m_filterText = text;
    d->filter = std::move(parsed);
    // With filtering off, the new text is stored but the view is not rebuilt.
    if (!m_filtered)
        return;
    rebuildView();
    notify(LayoutNotice);
    scrollEvents(d->view.empty() ? -1 : 0, true, d->view.empty());
}

void ClientDataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (!active()) {
        m_filtered = on;
        return;
    }
    checkBrowseMode();
    m_filtered = on;
    rebuildView();
    notify(LayoutNotice);
    scrollEvents(d->view.empty() ? -1 : 0, true, d->view.empty());
}

void ClientDataSet::setEqualityFilter(const QString &fieldName, const QVariant &value)
{
    const Field *f = fieldByName(fieldName);
    // The value is converted before checkBrowseMode, so a bad value throws before any pending edit
    // is posted.
    auto parsed = FilterExpression::equality(f->index(), cellFromVariant(f->def(), value));
    checkBrowseMode();
    d->equality = std::move(parsed);
    if (!active() || !m_filtered)
        return;
    rebuildView();
    notify(LayoutNotice);
    scrollEvents(d->view.empty() ? -1 : 0, true, d->view.empty());
}

void ClientDataSet::clearEqualityFilter()
{
    if (!d->equality)
        return;
    checkBrowseMode();
    d->equality.reset();
    if (!active() || !m_filtered)
        return;
    rebuildView();
    notify(LayoutNotice);
    scrollEvents(d->view.empty() ? -1 : 0, true, d->view.empty());
}

// --- Finding ---

bool ClientDataSet::findNearest(const QVariant &key)
{
    checkActive();
    if (d->indexField < 0)
        fail(QStringLiteral("No index currently active"));
    const Field *f = m_fields[d->indexField];
    const Cell cell = cellFromVariant(f->def(), key, f->displayValues());
    checkBrowseMode();
    const CellView k = cell.view();
    const bool desc = d->descending;
    // The view is sorted by key (reversed when descending): find the first row at or past
    // the key in that order.
    const auto it = std::partition_point(d->view.begin(), d->view.end(), [&](const Row *r) {
        const int c = d->compareKey(r, k);
        return desc ? c > 0 : c < 0;
    });
    // An empty view returns false without firing scroll events.
    if (d->view.empty())
        return false;
    if (beforeScroll)
        beforeScroll(this);
    const bool found = it != d->view.end();
    const int position = found ? int(it - d->view.begin()) : int(d->view.size()) - 1;
    scrollEvents(position, position == 0, false);
    return found;
}

bool ClientDataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    const Field *f = fieldByName(fieldName);
    checkBrowseMode();
    const int index = f->index();
    const FieldDef &def = f->def();
    const bool textual = storageOf(def.type) == Storage::Bytes;
    Cell wanted;
    QString wantedText;
    if (textual)
        wantedText = value.toString();
    else
        wanted = cellFromVariant(def, value, f->displayValues());
    for (size_t i = 0; i < d->view.size(); ++i) {
        const Row *r = d->view[i];
        bool match;
        if (textual) {
            if (d->layout.isNull(r, index)) {
                // A null text cell matches only an empty value that is not a null QVariant.
                match = wantedText.isEmpty() && !value.isNull();
            } else {
                const QString text = os::codepage::toUnicode(d->layout.bytes(r, index));
                const Qt::CaseSensitivity cs =
                    options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With partialKey, "Sm" matches "Smith"; the scan follows view order and stops at
                // the first match.
                match = options.partialKey ? text.startsWith(wantedText, cs)
                                           : text.compare(wantedText, cs) == 0;
            }
        } else {
            const CellView c = d->layout.cell(r, index);
            match = c.null == wanted.null && (c.null || (storageOf(def.type) == Storage::Real
                                                             ? c.real == wanted.real
                                                             : c.integer == wanted.integer));
        }
        if (match) {
            if (beforeScroll)
                beforeScroll(this);
            scrollEvents(int(i), i == 0, false);
            return true;
        }
    }
    return false;
}

Bookmark ClientDataSet::bookmark() const
{
    // Returns a null bookmark during an insert or when there is no current row.
    if (m_state == DataSetState::Insert || d->current < 0)
        return {};
    return {d->view[size_t(d->current)]->id};
}

bool ClientDataSet::bookmarkValid(const Bookmark &bookmark) const
{
    return !bookmark.isNull() && d->viewPosition(bookmark.id, m_filtered) >= 0;
}

void ClientDataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    const int position = bookmark.isNull() ? -1 : d->viewPosition(bookmark.id, m_filtered);
    // A deleted or filtered-out row throws "Record not found".
    if (position < 0)
        fail(QStringLiteral("Record not found"));
    if (beforeScroll)
        beforeScroll(this);
    scrollEvents(position, position == 0, false);
}

Bookmark ClientDataSet::bookmarkAt(int viewRow) const
{
    if (viewRow < 0 || viewRow >= int(d->view.size()))
        return {};
    return {d->view[size_t(viewRow)]->id};
}

// --- Whole table ---

void ClientDataSet::emptyDataSet()
{
    checkActive();
    checkBrowseMode();
    m_changeCount += int(d->rows.size());
    d->freeRows();
    // An empty list is in every order, so it counts as already built. Every removed row counts as
    // a change.
    d->orderBuilt = true; // no rows are in order
    notify(LayoutNotice);
    scrollEvents(-1, true, true);
}

int ClientDataSet::rewriteIntegers(
    const QString &fieldName,
    const std::function<std::optional<qint32>(std::optional<qint32>)> &change)
{
    const Field *f = fieldByName(fieldName);
    const int index = f->index();
    // Only Int32 storage is accepted, and AutoInc fields are refused.
    if (d->layout.storage(index) != Storage::Int32 || f->dataType() == FieldType::AutoInc)
        fail(QStringLiteral("Field '%1' is not an integer field").arg(f->fieldName()));
    checkActive();
    checkBrowseMode();
    int changed = 0;
    // Every row is passed to change, whether or not the filter shows it.
    for (const RowPtr &owned : d->rows) {
        Row *r = owned.get();
        const std::optional<qint32> before =
            d->layout.isNull(r, index) ? std::nullopt
                                       : std::optional<qint32>(qint32(d->layout.integer(r, index)));
        const std::optional<qint32> after = change(before);
        // An unchanged result, null to null included, is skipped and not counted.
        if (after == before)
            continue;
        d->layout.setInteger(r, index, after);
        ++changed;
    }
    if (changed == 0)
        return 0;
    m_changeCount += changed;
    // The rows stay where they are; only the orders by this field are out of date.
    d->kept.dropField(index);
    d->dropSorted();
    Row *current = d->current >= 0 ? d->view[size_t(d->current)] : nullptr;
    // Only an active index on this field needs sorting again.
    if (d->indexField == index)
        d->sortOrder();
    rebuildView();
    notify(LayoutNotice);
    int position = current ? d->positionIn(d->view, current) : -1;
    // If the current row is now filtered out, the cursor goes to the first row.
    if (position < 0 && !d->view.empty())
        position = 0;
    scrollEvents(position, position <= 0, d->view.empty());
    return changed;
}

void ClientDataSet::mergeChangeLog()
{
    m_changeCount = 0;
}

// --- Grid access ---

QVariant ClientDataSet::valueAt(int viewRow, int fieldIndex) const
{
    // A row or field out of range gives an invalid QVariant.
    if (viewRow < 0 || viewRow >= int(d->view.size()) || !field(fieldIndex))
        return {};
    return variantOf(m_fields[fieldIndex]->def(),
                     d->layout.cell(d->view[size_t(viewRow)], fieldIndex));
}

QString ClientDataSet::displayTextAt(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= int(d->view.size()) || !field(fieldIndex))
        return {};
    return m_fields[fieldIndex]->displayTextFor(
        d->layout.cell(d->view[size_t(viewRow)], fieldIndex));
}

} // namespace platform::data
