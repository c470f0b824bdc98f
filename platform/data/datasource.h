#pragma once

// The data source between a data set and its data-aware controls: it relays the data set's
// changes so that grids and bound edits follow one table.

#include "platform/data/clientdataset.h"

#include <QObject>
#include <QPointer>

namespace platform::data {

class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(ClientDataSet *dataSet = nullptr, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet *dataSet);
    DataSetState state() const;

signals:
    void dataSetReplaced();
    // Bound controls write pending content now (ClientDataSet::updateRecord).
    void updateRecord();
    void stateChanged();
    // The current row's values changed (field null: all of them, e.g. after a scroll).
    void dataChanged(platform::data::Field *field);
    // The view changed shape (rows added, removed, reordered, filtered).
    void layoutChanged();
    void scrolled();

private:
    QPointer<ClientDataSet> m_dataSet;
};

} // namespace platform::data
