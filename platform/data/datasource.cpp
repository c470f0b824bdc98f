/*
 * Relays a ClientDataSet's signals to the controls bound to this source and lets the bound data
 * set be swapped at any time; each swap drops the old connections and tells listeners to refresh
 * everything.
 */
#include "platform/data/datasource.h"

namespace platform::data {

DataSource::DataSource(ClientDataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(ClientDataSet *dataSet)
{
    // Setting the same set again returns early, so no connection is made twice and no refresh is
    // sent.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::updateRecord, this, &DataSource::updateRecord);
        connect(dataSet, &ClientDataSet::stateChanged, this, &DataSource::stateChanged);
        connect(dataSet, &ClientDataSet::recordChanged, this, &DataSource::dataChanged);
        connect(dataSet, &ClientDataSet::dataSetChanged, this, [this] {
            emit layoutChanged();
            emit dataChanged(nullptr);
        });
        connect(dataSet, &ClientDataSet::scrolled, this, [this] {
            emit scrolled();
            emit dataChanged(nullptr);
        });
    }
    // Sent even when the new set is null; a null field in dataChanged means every field.
    emit dataSetReplaced();
    emit dataChanged(nullptr);
}

DataSetState DataSource::state() const
{
    return m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
}

} // namespace platform::data
