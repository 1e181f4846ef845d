/*
 * Keeps one process-wide catalogue, built on first use, in which a map by name points into a
 * growing list of definitions. Folders fill it through their register functions, and
 * catalogueDataset calls such a function on its first use before asking the data module for the
 * dataset. One mutex guards the list, the map and the set of register functions called.
 */
#include "storage/dataset_catalogue.h"

#include "storage/errors.h"
#include "storage/zavuriDM.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace {

struct Catalogue {
    std::mutex lock;
    std::deque<DatasetDefinition> definitions;  // a deque keeps the addresses of those already in it
    std::map<QString, const DatasetDefinition*> byName;
    std::set<void (*)()> registrars;  // the register functions catalogueDataset has called
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

}  // namespace

void registerDatasets(std::initializer_list<DatasetDefinition> definitions) {
    Catalogue& c = catalogue();
    const std::lock_guard<std::mutex> held(c.lock);
    for (const DatasetDefinition& d : definitions) {
        if (auto it = c.byName.find(d.name); it != c.byName.end()) {
            if (it->second->sql != d.sql)
                throw AppError(QStringLiteral("数据集 %1 定义了两次，语句不同。").arg(d.name));
            continue;
        }
        c.definitions.push_back(d);
        c.byName[d.name] = &c.definitions.back();
    }
}

std::vector<DatasetDefinition> registeredDatasets() {
    Catalogue& c = catalogue();
    const std::lock_guard<std::mutex> held(c.lock);
    return {c.definitions.begin(), c.definitions.end()};
}

// The pointer outlives the lock because definitions are only appended, never erased or moved.
const DatasetDefinition* registeredDataset(const QString& name) {
    Catalogue& c = catalogue();
    const std::lock_guard<std::mutex> held(c.lock);
    auto it = c.byName.find(name);
    return it == c.byName.end() ? nullptr : it->second;
}

Dataset* catalogueDataset(const TzavuriDMForm& dm, const QString& name, void (*registerOwn)()) {
    Catalogue& c = catalogue();
    bool first = false;
    {
        const std::lock_guard<std::mutex> held(c.lock);
        first = c.registrars.insert(registerOwn).second;
    }
    // Called after the lock is released: a register function that calls registerDatasets takes the
    // same non-recursive mutex and would deadlock.
    if (first) registerOwn();
    return dm.dataset(name);
}
