#include "platform/data/clientdataset.h"

#include "platform/data/collation.h"
#include "platform/data/datapacket.h"
#include "platform/data/fieldvalue.h"
#include "platform/data/filterexpression.h"
#include "platform/data/keptorders.h"
#include "platform/data/rowstore.h"
#include "platform/data/tablefile.h"
#include "platform/os/codepage.h"

#include <algorithm>
#include <cstring>

namespace platform::data {

namespace {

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

struct ClientDataSet::Impl
{
    RowLayout layout;
    std::vector<Row *> rows;  // stored order, which is the order of the ids; owned
    std::vector<Row *> order; // index order
    std::vector<Row *> view;  // the filtered index order
    int current = -1;         // position in view
    quint64 nextId = 1;
    std::vector<Cell> buffer; // the row being edited or inserted
    Row *editRow = nullptr;
    int indexField = -1;
    bool descending = false;
    std::unique_ptr<FilterExpression> filter;
    std::unique_ptr<FilterExpression> equality;
    Collation collation;
    // Whether `order` holds the rows in the order of indexField and descending.
    bool orderBuilt = false;
    const RowLess less = [this](const RowOrder &o, const Row *a, const Row *b) {
        return before(o, a, b);
    };
    // The orders of the other indexes built so far.
    KeptOrders kept{less};

    ~Impl() { freeRows(); }

    void freeRows()
    {
        for (Row *r : rows)
            Row::release(r);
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

    QString stringOf(const Row *row, int field) const
    {
        return codepage::toUnicode(layout.bytes(row, field));
    }
    QString stringOf(const Row *row) const { return stringOf(row, indexField); }

    // Key order of a row against a cell of a field: nulls first, strings collated.
    int compareKey(int field, const Row *row, const CellView &key) const
    {
        const bool rowNull = layout.isNull(row, field);
        if (rowNull || key.null)
            return rowNull == key.null ? 0 : (rowNull ? -1 : 1);
        switch (layout.storage(field)) {
        case Storage::Bytes:
            return collation.compare(stringOf(row, field), codepage::toUnicode(key.bytes));
        case Storage::Real: {
            const double a = layout.real(row, field);
            return a < key.real ? -1 : a > key.real;
        }
        default: {
            const qint64 a = layout.integer(row, field);
            return a < key.integer ? -1 : a > key.integer;
        }
        }
    }
    int compareKey(const Row *row, const CellView &key) const
    {
        return compareKey(indexField, row, key);
    }

    // Whether a comes before b in an order: key (reversed when descending), then stored order.
    bool before(const RowOrder &o, const Row *a, const Row *b) const
    {
        if (o.field >= 0) {
            int c = compareKey(o.field, a, layout.cell(b, o.field));
            if (o.descending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return a->id < b->id;
    }
    bool before(const Row *a, const Row *b) const { return before(activeOrder(), a, b); }

    void sortOrder()
    {
        order = rows;
        if (indexField < 0)
            return;
        const bool desc = descending;
        if (layout.storage(indexField) == Storage::Bytes) {
            sortByCollation();
            return;
        }
        const int f = indexField;
        const RowLayout &l = layout;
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
        entries.reserve(rows.size());
        for (Row *r : rows) {
            const bool null = l.isNull(r, f);
            qint64 k = null ? std::numeric_limits<qint64>::min() : l.integer(r, f);
            if (desc)
                k = null ? std::numeric_limits<qint64>::max() : -k;
            entries.push_back({k, r});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return a.key != b.key ? a.key < b.key : a.row->id < b.row->id;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            order[i] = entries[i].row;
    }

    // Sorts by the string index field through sort keys: one key per row in one arena, the
    // first eight bytes of each held beside it so that most comparisons stay in the entry.
    void sortByCollation()
    {
        struct Entry
        {
            quint64 prefix;
            quint32 offset;
            quint32 length;
            Row *row;
            bool null;
        };
        std::vector<uint8_t> arena;
        std::vector<Entry> entries;
        entries.reserve(rows.size());
        for (Row *r : rows) {
            const quint32 offset = quint32(arena.size());
            const bool null = layout.isNull(r, indexField);
            if (!null)
                collation.appendSortKey(stringOf(r), arena);
            const quint32 length = quint32(arena.size()) - offset;
            quint64 prefix = 0;
            for (quint32 k = 0; k < 8; ++k)
                prefix = (prefix << 8) | (k < length ? arena[offset + k] : 0);
            entries.push_back({prefix, offset, length, r, null});
        }
        const uint8_t *keys = arena.data();
        const bool desc = descending;
        std::sort(entries.begin(), entries.end(), [keys, desc](const Entry &a, const Entry &b) {
            int c;
            if (a.null != b.null)
                c = a.null ? -1 : 1;
            else if (a.prefix != b.prefix)
                c = a.prefix < b.prefix ? -1 : 1;
            else {
                c = std::memcmp(keys + a.offset, keys + b.offset, std::min(a.length, b.length));
                if (c == 0)
                    c = a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
            }
            if (desc)
                c = -c;
            return c != 0 ? c < 0 : a.row->id < b.row->id;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            order[i] = entries[i].row;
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

    void erase(std::vector<Row *> &list, const Row *row) const
    {
        const int position = positionIn(list, row);
        if (position >= 0)
            list.erase(list.begin() + position);
    }

    // The row of a bookmark's id in the view; -1 when it was deleted or is filtered out.
    int viewPosition(quint64 id, bool filtered) const
    {
        const auto it =
            std::lower_bound(rows.begin(), rows.end(), id,
                             [](const Row *r, quint64 wanted) { return r->id < wanted; });
        if (it == rows.end() || (*it)->id != id || !passes(*it, filtered))
            return -1;
        return positionIn(view, *it);
    }

    // The stored order is the order of the rows' ids.
    std::vector<Row *>::iterator storedPlace(const Row *row)
    {
        const auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                         [](const Row *a, const Row *b) { return a->id < b->id; });
        return it != rows.end() && *it == row ? it : std::find(rows.begin(), rows.end(), row);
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
    setObjectName(componentName);
}

ClientDataSet::~ClientDataSet()
{
    qDeleteAll(m_fields);
}

void ClientDataSet::checkActive() const
{
    if (!active())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

QString ClientDataSet::errorPrefix() const
{
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void ClientDataSet::fail(const QString &message) const
{
    throw DatabaseError(errorPrefix() + message);
}

// --- Definition ---

Field *ClientDataSet::addField(const QString &name, FieldType type, int size)
{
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
    auto *f = new Field(this, int(m_fields.size()), def);
    m_fields.append(f);
    return f;
}

void ClientDataSet::addIndex(const QString &name, const QString &fieldName, bool descending)
{
    if (!findField(fieldName))
        fail(QStringLiteral("Field '%1' not found").arg(fieldName));
    m_indexes.append({name, fieldName, descending});
}

void ClientDataSet::addIndexPair(const QString &name, const QString &fieldName)
{
    addIndex(name, fieldName, false);
    addIndex(name + QStringLiteral("DESC"), fieldName, true);
}

void ClientDataSet::addFields(const QList<FieldDef> &defs)
{
    for (const FieldDef &def : defs) {
        Field *f = addField(def.name, def.type, def.size);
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
        copy->m_dataSet = this;
        m_fields.append(copy);
    }
    m_indexes = withIndexes ? other.m_indexes : QList<IndexDef>();
}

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
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        emit stateChanged();
        emit dataSetChanged();
        emit scrolled();
    }
}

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

void ClientDataSet::rebuildOrder()
{
    // The order in force is kept for a later return to it.
    if (d->orderBuilt)
        d->kept.keep(d->activeOrder(), std::move(d->order));
    d->indexField = -1;
    d->descending = false;
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &i : m_indexes) {
            if (i.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
                const Field *f = findField(i.fieldName);
                d->indexField = f ? f->index() : -1;
                d->descending = i.descending;
            }
        }
    }
    if (auto kept = d->kept.take(d->activeOrder()))
        d->order = std::move(*kept);
    else
        d->sortOrder();
    d->orderBuilt = true;
}

void ClientDataSet::rebuildView()
{
    d->view.clear();
    d->view.reserve(d->order.size());
    const bool on = m_filtered;
    for (Row *r : d->order)
        if (d->passes(r, on))
            d->view.push_back(r);
}

// The table is open with its rows: order and filter them and tell the controls.
void ClientDataSet::finishOpen()
{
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
    d->layout = RowLayout(fieldDefs());
    d->freeRows();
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
    m_bof = m_eof = true;
    notify(StateNotice);
    notify(LayoutNotice);
    if (afterClose)
        afterClose(this);
}

void ClientDataSet::loadFromFile(const QString &path)
{
    const QByteArray bytes = readTableFile(path);
    try {
        loadFromPacket(bytes);
    } catch (const DatabaseError &e) {
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(e.message(), path));
    }
}

void ClientDataSet::loadFromPacket(const QByteArray &bytes)
{
    Packet packet = readPacket(bytes, d->nextId);
    const bool adopt = m_fields.isEmpty();
    const QList<FieldDef> own = adopt ? packet.fields : fieldDefs();

    // Where each of our fields sits in the packet.
    std::vector<int> source(size_t(own.size()));
    bool sameLayout = own.size() == packet.fields.size();
    for (int i = 0; i < own.size(); ++i) {
        int found = -1;
        for (int k = 0; k < packet.fields.size(); ++k)
            if (packet.fields[k].name.compare(own[i].name, Qt::CaseInsensitive) == 0)
                found = k;
        if (found < 0)
            throw DatabaseError(errorPrefix() +
                                QStringLiteral("Field '%1' not found").arg(own[i].name));
        if (!compatible(packet.fields[found].type, own[i].type))
            throw DatabaseError(errorPrefix() +
                                QStringLiteral("Type mismatch for field '%1'").arg(own[i].name));
        source[size_t(i)] = found;
        if (found != i ||
            (own[i].type == FieldType::String && packet.fields[found].size > own[i].size))
            sameLayout = false;
    }

    // The filter before the rows: a refusal must not leave rows without an owner.
    std::unique_ptr<FilterExpression> filter;
    if (!m_filterText.isEmpty()) {
        try {
            filter = FilterExpression::parse(m_filterText, own);
        } catch (const DatabaseError &) {
            if (!adopt)
                throw;
            m_filterText.clear(); // a table of other fields: its old filter cannot apply
        }
    }

    RowLayout layout(own);
    std::vector<Row *> rows;
    if (sameLayout) {
        rows = packet.takeRows();
    } else {
        rows.reserve(packet.rows.size());
        std::vector<CellView> cells(size_t(own.size()));
        for (const Row *r : packet.rows) {
            for (int i = 0; i < own.size(); ++i) {
                CellView c = packet.layout.cell(r, source[size_t(i)]);
                if (own[i].type == FieldType::String && c.bytes.size() > own[i].size)
                    c.bytes = c.bytes.first(own[i].size);
                cells[size_t(i)] = c;
            }
            rows.push_back(layout.encode(cells.data(), r->id));
        }
    }

    // The next ID: the file's, but never one that is already taken.
    qint64 next = packet.autoIncValue.value_or(1);
    for (int i = 0; i < own.size(); ++i) {
        if (own[i].type != FieldType::AutoInc)
            continue;
        for (const Row *r : rows)
            if (!layout.isNull(r, i))
                next = std::max(next, layout.integer(r, i) + 1);
    }

    // Nothing can fail from here on: replace the table.
    d->buffer.clear();
    d->editRow = nullptr;
    d->freeRows();
    if (adopt)
        adoptFields(own);
    d->layout = std::move(layout);
    d->rows = std::move(rows);
    d->nextId = d->rows.empty() ? d->nextId : d->rows.back()->id + 1;
    d->filter = std::move(filter);
    m_autoIncValue = int(std::min<qint64>(next, std::numeric_limits<qint32>::max()));
    m_changeCount = 0;
    m_modified = false;
    finishOpen();
}

QByteArray ClientDataSet::saveToPacket()
{
    checkActive();
    checkBrowseMode();
    const bool hasAutoInc = std::any_of(m_fields.begin(), m_fields.end(), [](const Field *f) {
        return f->dataType() == FieldType::AutoInc;
    });
    return writePacket(fieldDefs(), d->layout, d->rows,
                       hasAutoInc ? std::optional<qint32>(m_autoIncValue) : std::nullopt);
}

void ClientDataSet::saveToFile(const QString &path)
{
    writeTableFile(path, saveToPacket());
}

// --- Cursor ---

int ClientDataSet::recordCount() const
{
    return int(d->view.size());
}

int ClientDataSet::totalRowCount() const
{
    return int(d->rows.size());
}

bool ClientDataSet::isEmpty() const
{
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
    if (distance == 0 || d->view.empty() || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    if (beforeScroll)
        beforeScroll(this);
    const int count = int(d->view.size());
    const qint64 wanted = qint64(d->current) + distance;
    const int target = int(std::clamp<qint64>(wanted, 0, count - 1));
    const int moved = target - d->current;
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
    if (recNo < 1 || recNo > int(d->view.size()) || recNo - 1 == d->current)
        return;
    if (beforeScroll)
        beforeScroll(this);
    scrollEvents(recNo - 1, false, false);
}

// --- Fields of the current row ---

CellView ClientDataSet::currentCell(int field) const
{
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
    if (m_disableCount == 0)
        emit recordChanged(f);
}

// --- States ---

void ClientDataSet::append()
{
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
    if (beforePost)
        beforePost(this);
    if (!editing())
        return; // the handler settled the row itself
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting) {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i]->dataType() == FieldType::AutoInc && d->buffer[size_t(i)].null) {
                d->buffer[size_t(i)].null = false;
                d->buffer[size_t(i)].integer = m_autoIncValue++;
            }
        }
    }
    std::vector<CellView> cells(d->buffer.size());
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = d->buffer[i].view();
    Row *old = d->editRow;
    Row *row = d->layout.encode(cells.data(), old ? old->id : d->nextId++);
    int oldPosition = d->current;
    int position = -1;
    const bool shown = d->passes(row, m_filtered);
    if (old) {
        // The new version takes the old one's places, each found by the old key.
        *d->storedPlace(old) = row;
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
        Row::release(old);
    } else {
        d->rows.push_back(row);
        oldPosition = std::max(0, d->current);
        d->insertSorted(d->order, row);
        d->kept.inserted(row);
        if (shown)
            position = d->insertSorted(d->view, row);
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
    d->view.erase(d->view.begin() + d->current);
    d->erase(d->order, row);
    d->kept.removed(row);
    d->rows.erase(d->storedPlace(row));
    Row::release(row);
    ++m_changeCount;
    const int count = int(d->view.size());
    const bool wasEditing = m_state != DataSetState::Browse;
    m_state = DataSetState::Browse;
    m_modified = false;
    if (wasEditing)
        notify(StateNotice);
    notify(LayoutNotice);
    if (afterDelete)
        afterDelete(this);
    scrollEvents(count == 0 ? -1 : std::min(d->current, count - 1), count == 0, count == 0);
}

void ClientDataSet::checkBrowseMode()
{
    if (!editing())
        return;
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

void ClientDataSet::setIndexName(const QString &name)
{
    if (!name.isEmpty() && !std::any_of(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &i) {
            return i.name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        fail(QStringLiteral("Index '%1' not found").arg(name));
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
    scrollEvents(position, position <= 0, d->view.empty());
}

void ClientDataSet::setFilter(const QString &text)
{
    std::unique_ptr<FilterExpression> parsed;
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
                match = wantedText.isEmpty() && !value.isNull();
            } else {
                const QString text = codepage::toUnicode(d->layout.bytes(r, index));
                const Qt::CaseSensitivity cs =
                    options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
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
    if (d->layout.storage(index) != Storage::Int32 || f->dataType() == FieldType::AutoInc)
        fail(QStringLiteral("Field '%1' is not an integer field").arg(f->fieldName()));
    checkActive();
    checkBrowseMode();
    int changed = 0;
    for (Row *r : d->rows) {
        const std::optional<qint32> before =
            d->layout.isNull(r, index) ? std::nullopt
                                       : std::optional<qint32>(qint32(d->layout.integer(r, index)));
        const std::optional<qint32> after = change(before);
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
    Row *current = d->current >= 0 ? d->view[size_t(d->current)] : nullptr;
    if (d->indexField == index)
        d->sortOrder();
    rebuildView();
    notify(LayoutNotice);
    int position = current ? d->positionIn(d->view, current) : -1;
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
