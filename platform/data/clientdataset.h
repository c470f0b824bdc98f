#pragma once

// The client data set: one whole table in memory, read from and written to a table file, with
// a cursor over its filtered and ordered view, edit states, events, indexes, filters,
// bookmarks and find-nearest.

#include "platform/data/field.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::data {

struct Row;
struct Cell;
struct CellView;
class RowLayout;
class FilterExpression;

// A table file read and laid out by ClientDataSet::prepareLoad, waiting for finishLoad.
class PreparedLoad
{
public:
    PreparedLoad();
    PreparedLoad(PreparedLoad &&) noexcept;
    PreparedLoad &operator=(PreparedLoad &&) noexcept;
    ~PreparedLoad();

private:
    friend class ClientDataSet;
    struct Data;
    std::unique_ptr<Data> d;
};

// A remembered row: valid while the row exists.
struct Bookmark
{
    quint64 id = 0;
    bool isNull() const { return id == 0; }
    friend bool operator==(const Bookmark &, const Bookmark &) = default;
};

enum class DataSetState
{
    Inactive,
    Browse,
    Edit,
    Insert
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false;
};

class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(ClientDataSet *dataSet)>;

    // The object name is the component name that prefixes error texts ("ContactsTable").
    explicit ClientDataSet(const QString &componentName = QString(), QObject *parent = nullptr);
    ~ClientDataSet() override;

    // --- Definition (before the table is opened or loaded) ---
    Field *addField(const QString &name, FieldType type, int size = 0);
    void addIndex(const QString &name, const QString &fieldName, bool descending = false);
    // An ascending index and its descending twin name + "DESC".
    void addIndexPair(const QString &name, const QString &fieldName);
    // Short definitions: addFields({{"ID", FieldType::AutoInc}, {"NAME", FieldType::String,
    // 255}}) and addIndexPairs({{"INDEX_NAME", "NAME"}}).
    void addFields(const QList<FieldDef> &defs);
    void addIndexPairs(const QList<std::pair<QString, QString>> &nameAndField);
    // Copies another data set's fields (with their settings) and no indexes: the import twins.
    void copyDefinitionFrom(const ClientDataSet &other, bool withIndexes = false);

    int fieldCount() const;
    Field *field(int index) const;
    const QList<Field *> &fields() const { return m_fields; }
    // Field names match case-insensitively. fieldByName throws "Field '%s' not found".
    Field *fieldByName(const QString &name) const;
    Field *findField(const QString &name) const;
    QList<FieldDef> fieldDefs() const;
    const QList<IndexDef> &indexDefs() const { return m_indexes; }
    QStringList indexNames() const;

    // --- Open, close, files ---
    // Opens an empty table of the defined fields (the class library's CreateDataSet).
    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    // Reads the whole table; a data set without fields takes the packet's fields. Throws
    // "Cannot open file %s" for a missing or unreadable file and a clear error for a damaged
    // one or one without the defined fields; the table is left as it was then. The file is
    // read, not mapped: it may be one picked from elsewhere, which another program or a removed
    // medium could shorten while a mapping of it is in use, ending this program.
    void loadFromFile(const QString &path);
    // Writes the whole table atomically; "Cannot create file %s" when the target cannot be
    // written (the old file stays whole). Posts a pending edit first.
    void saveToFile(const QString &path);
    void loadFromPacket(const QByteArray &bytes); // throws like loadFromFile
    QByteArray saveToPacket();

    // Loading in two halves, so that several tables can load at once. prepareLoad maps the
    // file (the program's own tables, which are only ever replaced whole) and lays out its rows,
    // sorted for `indexName` too when that is one of the table's indexes (setIndexName then finds
    // them sorted); it changes nothing and may run on another thread while the data set is left
    // alone. finishLoad puts the rows in place and runs the events, on the data set's thread.
    // Together they do what loadFromFile does and throw as it does; when prepareLoad throws, the
    // table is left as it was.
    PreparedLoad prepareLoad(const QString &path, const QString &indexName = {}) const;
    void finishLoad(PreparedLoad load);
    // Writes the table as it stands to a file (saveToFile without settling a pending edit). It
    // changes nothing, so it may run on another thread while the data set is left alone.
    void writeToFile(const QString &path) const;

    // --- Cursor over the filtered, ordered view ---
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;  // rows in the view; the pending new row does not count
    bool isEmpty() const;     // the view shows no row (and nothing is being inserted)
    int recNo() const;        // 1-based position in the view; -1 when none
    void setRecNo(int recNo); // moves to the row at a 1-based position
    int currentRow() const;   // 0-based position in the view; -1 when none

    // --- States ---
    DataSetState state() const { return m_state; }
    // A row is being edited or inserted (a post or cancel is pending).
    bool editing() const
    {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }
    void append();
    void insert();
    void edit(); // on an empty view this inserts, as the class library does
    void post();
    void cancel();
    void remove(); // Delete
    // Posts a changed row; drops an edit or a new row in which nothing was changed.
    void checkBrowseMode();
    bool modified() const { return m_modified; }

    // --- Order and filter ---
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString &name); // "" = stored order; throws "Index '%s' not found"
    // Throws what setIndexName throws for a name that is no index of the table; changes nothing.
    void checkIndexName(const QString &name) const;
    QString indexFieldName() const;
    bool indexDescending() const;
    QString filter() const { return m_filterText; }
    // Throws a clear error for a text that does not parse; the old filter stays in force.
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);
    // A typed equality filter, applied together with the filter text (while filtered is on).
    void setEqualityFilter(const QString &fieldName, const QVariant &value);
    void clearEqualityFilter();

    // --- Finding ---
    // Moves to the first row of the current index whose key is not less (descending: not
    // greater) than the key, converted to the index field's type; to the last row when none.
    // Returns whether a row was found at or after the key. Throws when the text does not
    // convert or no index is set.
    bool findNearest(const QVariant &key);
    // Moves to the first row of the view whose field equals the value; returns false (and
    // stays) when none does.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const; // the row exists and is in the view
    // Throws "Record not found" when the row was deleted or is outside the view.
    void gotoBookmark(const Bookmark &bookmark);

    // --- Whole table ---
    // Rewrites an integer field in every row of the table, whatever the filter: `change` gets a
    // row's value (none for null) and gives the new one. A fix-up of references (folder
    // positions after a folder went), not a user's edit: no events run, and the rows are changed
    // where they lie instead of posted one by one. A pending edit is settled first; the cursor
    // stays on its row while it remains in the view. Returns the number of rows changed.
    int rewriteIntegers(const QString &fieldName,
                        const std::function<std::optional<qint32>(std::optional<qint32>)> &change);
    // Many rows appended in one go: while a batch is open, each new row posted joins the table
    // (its file, its count of all rows) at once but takes its place in the index order and the
    // view only when the batch ends, all of them together; until then the view leaves them out
    // and the cursor stays where it was. Ending the batch moves the cursor to the last of them
    // that the view shows, as its post would have done. Batches do not nest.
    void beginAppendBatch();
    void endAppendBatch();

    // Deletes every row whatever the filter (a pending edit is settled first).
    void emptyDataSet();
    void mergeChangeLog();
    int changeCount() const { return m_changeCount; }
    int autoIncValue() const { return m_autoIncValue; }
    void setAutoIncValue(int next) { m_autoIncValue = next; }
    int totalRowCount() const; // rows in the table, whatever the filter

    // --- Controls ---
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Events (run synchronously; handlers may write fields in beforePost) ---
    NotifyEvent beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost,
        beforeCancel, afterCancel, beforeDelete, afterDelete, beforeScroll, afterScroll, afterOpen,
        afterClose;

    // --- Access for grids (does not move the cursor) ---
    // A field value of the row at a 0-based view position, as Field::value() reads it.
    QVariant valueAt(int viewRow, int fieldIndex) const;
    QString displayTextAt(int viewRow, int fieldIndex) const;
    Bookmark bookmarkAt(int viewRow) const;

signals:
    // A post or a check of browse mode is about to settle the edited row (before the
    // before-post event): bound controls write what they still hold.
    void updateRecord();
    // The state changed (browse, edit, insert, inactive).
    void stateChanged();
    // A field of the current (edited) row was written; field null: the whole row.
    void recordChanged(platform::data::Field *field);
    // The view changed shape: load, order, filter, rows added or removed, values posted.
    void dataSetChanged();
    // The cursor moved to another row.
    void scrolled();

private:
    friend class Field;
    struct Impl;
    // internal helpers defined in the .cpp
    QString errorPrefix() const;
    [[noreturn]] void fail(const QString &message) const;
    CellView currentCell(int field) const;
    void writeCell(int field, Cell &&value);
    void notify(int what);
    void scrollEvents(int newCurrent, bool bof, bool eof);
    PreparedLoad preparePacket(QByteArrayView bytes, const QString &indexName) const;
    // preparePacket over a file's bytes; its errors name the file.
    PreparedLoad prepareFile(const QString &path, QByteArrayView bytes,
                             const QString &indexName) const;
    QByteArray packet() const;
    // AUTOINCVALUE of the packet, when the table has an autoincrement field.
    std::optional<qint32> packetAutoIncValue() const;
    void rebuildOrder();
    void rebuildView();
    // The rows of an append batch take their places in the order and the kept orders.
    void settleBatch();
    void adoptFields(const QList<FieldDef> &defs);
    void finishOpen();
    void checkActive() const;

    QList<Field *> m_fields;
    QList<IndexDef> m_indexes;
    DataSetState m_state = DataSetState::Inactive;
    QString m_indexName;
    QString m_filterText;
    bool m_filtered = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    int m_changeCount = 0;
    int m_autoIncValue = 1;
    int m_disableCount = 0;
    std::unique_ptr<Impl> d;
};

// The name of a state for messages and tests.
QString stateName(DataSetState state);

} // namespace platform::data
