/*
 * Serves a data source's client data set to Qt item views. Signals from the source either reset
 * the whole model or repaint the current row. m_rowCount keeps the count last reported to views so
 * a state change can tell whether rows appeared or went. Columns come from an explicit field-name
 * list or, when that is empty, from the visible fields. Edits first move the data set's cursor to
 * the edited row, then write through the field.
 */
#include "platform/data/tablemodel.h"

#include "platform/data/rowstore.h"

namespace platform::data {

DataSetTableModel::DataSetTableModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    // A new data set or a new field layout changes rows and columns alike, so only a full reset
    // fits.
    connect(source, &DataSource::dataSetReplaced, this, &DataSetTableModel::reset);
    connect(source, &DataSource::layoutChanged, this, &DataSetTableModel::reset);
    connect(source, &DataSource::stateChanged, this, [this] {
        // Inserting shows the pending row at the end; leaving insert removes or settles it.
        const int count = rowCount();
        // Entering Insert with 5 records makes the count 6 against the stored 5, which forces a
        // reset. A change that keeps the count only repaints the current row.
        if (count != m_rowCount)
            reset();
        else
            refreshCurrentRow();
    });
    // A field change only touches the row the cursor is on.
    connect(source, &DataSource::dataChanged, this, [this](Field *) { refreshCurrentRow(); });
    connect(source, &DataSource::scrolled, this, [this] { emit currentRowChanged(currentRow()); });
    m_rowCount = rowCount();
}

ClientDataSet *DataSetTableModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataSetTableModel::reset()
{
    beginResetModel();
    // The stored count is updated between the begin and end of the reset, so later state changes
    // compare against what the views were told.
    m_rowCount = rowCount();
    endResetModel();
    emit currentRowChanged(currentRow());
}

void DataSetTableModel::refreshCurrentRow()
{
    const int row = currentRow();
    // Also skips -1 and a row beyond the count the views know.
    if (row >= 0 && row < m_rowCount && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetTableModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_columns = fieldNames;
    // Titles start empty, one per column, so headers fall back to the field labels.
    m_titles = QStringList(fieldNames.size(), QString());
    m_rowCount = rowCount();
    endResetModel();
}

void DataSetTableModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_titles.size())
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Field *DataSetTableModel::columnField(int column) const
{
    ClientDataSet *ds = dataSet();
    if (!ds || column < 0)
        return nullptr;
    // With a list, the column's name is looked up; an unknown name gives no field.
    if (!m_columns.isEmpty())
        return column < m_columns.size() ? ds->findField(m_columns[column]) : nullptr;
    // Otherwise column n is the nth visible field: with A visible, B hidden and C visible, column
    // 1 is C.
    int visible = 0;
    for (Field *f : ds->fields())
        if (f->visible() && visible++ == column)
            return f;
    return nullptr;
}

int DataSetTableModel::columnOfField(const QString &fieldName) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (Field *f = columnField(c);
            f && f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataSetTableModel::currentRow() const
{
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return -1;
    // The pending insert row is shown after the last record, so its model row is the record count.
    if (ds->state() == DataSetState::Insert)
        return ds->recordCount();
    return ds->currentRow();
}

void DataSetTableModel::setCurrentRow(int row)
{
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || row == currentRow())
        return;
    try {
        // The model is 0-based and setRecNo 1-based. Any other row, such as the pending insert
        // row, calls checkBrowseMode instead of moving.
        if (row >= 0 && row < ds->recordCount())
            ds->setRecNo(row + 1);
        else
            ds->checkBrowseMode();
    } catch (const std::exception &) {
        // A refused post keeps the row being edited; the grid stays where it was.
    }
    // Emitted even when the move threw, so views go back to wherever the cursor really is.
    emit currentRowChanged(currentRow());
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    ClientDataSet *ds = dataSet();
    if (parent.isValid() || !ds || !ds->active())
        return 0;
    // One extra row is shown while inserting.
    return ds->recordCount() + (ds->state() == DataSetState::Insert ? 1 : 0);
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const
{
    ClientDataSet *ds = dataSet();
    if (parent.isValid() || !ds)
        return 0;
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    int visible = 0;
    for (const Field *f : ds->fields())
        visible += f->visible() ? 1 : 0;
    return visible;
}

QVariant DataSetTableModel::data(const QModelIndex &index, int role) const
{
    ClientDataSet *ds = dataSet();
    Field *f = columnField(index.column());
    if (!ds || !f || !index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const Storage s = storageOf(f->dataType());
        // Date and Time use Int32 storage but align left; DateTime uses Real storage and so aligns
        // right like a number.
        const bool number = (s == Storage::Int32 || s == Storage::Int64 || s == Storage::Real) &&
                            f->dataType() != FieldType::Date && f->dataType() != FieldType::Time;
        return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                   (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // The row being edited or inserted shows its pending values.
    const bool pending = ds->state() != DataSetState::Browse && index.row() == currentRow();
    if (pending)
        return role == Qt::EditRole ? QVariant(f->asString()) : QVariant(f->displayText());
    if (role == Qt::EditRole) {
        // An empty value gives an empty string, so an editor always gets text.
        const QVariant v = ds->valueAt(index.row(), f->index());
        return v.isValid() ? v : QVariant(QString());
    }
    return ds->displayTextAt(index.row(), f->index());
}

bool DataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ClientDataSet *ds = dataSet();
    Field *f = columnField(index.column());
    if (m_readOnly || role != Qt::EditRole || !ds || !f || f->readOnly())
        return false;
    try {
        setCurrentRow(index.row());
        // The move may have been refused; an edit is then not applied to another row.
        if (currentRow() != index.row())
            return false;
        ds->edit();
        // Strings go through setAsString so the field parses the text itself; any exception
        // reports the edit as not done.
        if (value.typeId() == QMetaType::QString)
            f->setAsString(value.toString());
        else
            f->setValue(value);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A set title wins over the field's label; an empty one falls back to it.
    if (section >= 0 && section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    const Field *f = columnField(section);
    return f ? f->displayLabel() : QVariant();
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const Field *f = columnField(index.column());
    // Both the model and the field must allow writing.
    if (!m_readOnly && f && !f->readOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace platform::data
