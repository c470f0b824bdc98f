#pragma once

// A table model over a data source's view for the grids: one row per row of the filtered,
// ordered view (plus the pending new row while inserting), one column per listed field. The
// current row follows the data set's cursor; edits go through the data set's states and
// events.

#include "platform/data/datasource.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace platform::data {

class DataSetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetTableModel(DataSource *source, QObject *parent = nullptr);

    // The fields shown, in column order; empty shows every visible field.
    void setColumns(const QStringList &fieldNames);
    QStringList columns() const { return m_columns; }
    Field *columnField(int column) const;
    int columnOfField(const QString &fieldName) const;
    void setColumnTitle(int column, const QString &title);

    // The model row of the data set's current row; -1 when none.
    int currentRow() const;
    // Moves the data set's cursor to a model row (posting a pending edit first).
    void setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

signals:
    void currentRowChanged(int row);

private:
    ClientDataSet *dataSet() const;
    void reset();
    void refreshCurrentRow();

    DataSource *m_source;
    QStringList m_columns;
    QStringList m_titles;
    bool m_readOnly = false;
    int m_rowCount = 0;
};

} // namespace platform::data
