#include "platform/data/tableset.h"

#include "platform/data/clientdataset.h"
#include "platform/data/parallel.h"

#include <optional>

namespace platform::data {

void loadTableFiles(std::span<const TableFileLoad> loads)
{
    std::vector<std::optional<PreparedLoad>> prepared(loads.size());
    std::vector<std::exception_ptr> failures(loads.size());
    runAtOnce(loads.size(), [&](size_t i) {
        try {
            prepared[i] = loads[i].table->prepareLoad(loads[i].path, loads[i].indexName);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (size_t i = 0; i < loads.size(); ++i) {
        if (failures[i])
            std::rethrow_exception(failures[i]);
        loads[i].table->finishLoad(std::move(*prepared[i]));
    }
}

std::vector<std::exception_ptr> saveTableFiles(std::span<const TableFileSave> saves)
{
    std::vector<std::exception_ptr> failures(saves.size());
    for (size_t i = 0; i < saves.size(); ++i) {
        try {
            saves[i].table->checkBrowseMode();
        } catch (...) {
            failures[i] = std::current_exception();
        }
    }
    runAtOnce(saves.size(), [&](size_t i) {
        if (failures[i])
            return;
        try {
            saves[i].table->writeToFile(saves[i].path);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    return failures;
}

} // namespace platform::data
