/*
 * Keeps one registry of report layouts for the whole process: registering stores a builder under a
 * class name, and the first lookup runs it and keeps the result. One mutex guards all of this and
 * stays held while a builder runs, so a builder must not call back into the registry. Built
 * layouts are not removed, so references handed out stay valid.
 */
#include "reports/report_templates.h"

#include "reports/list_layout.h"
#include "storage/errors.h"

#include <map>
#include <mutex>

namespace report {
namespace {

// The layouts the folders register, each built when it is first looked up.
struct Registered {
    std::mutex lock;
    QStringList order;
    std::map<QString, std::function<ReportTemplate()>> builders;
    std::map<QString, ReportTemplate> built;  // a map keeps the address of each entry
};

Registered& registered() {
    static Registered r;
    return r;
}

const ReportTemplate* registeredTemplate(const QString& className) {
    Registered& r = registered();
    const std::lock_guard<std::mutex> held(r.lock);
    if (auto it = r.built.find(className); it != r.built.end()) return &it->second;
    auto b = r.builders.find(className);
    if (b == r.builders.end()) return nullptr;
    return &r.built.emplace(className, b->second()).first->second;
}

}  // namespace

void registerReportTemplate(const QString& className, std::function<ReportTemplate()> build) {
    Registered& r = registered();
    const std::lock_guard<std::mutex> held(r.lock);
    // The first registration wins, which also keeps duplicates out of the order list.
    if (r.builders.count(className)) return;
    r.order << className;
    r.builders.emplace(className, std::move(build));
}

void registerListReports(const std::vector<ListDef>& layouts) {
    // Captures a copy, because the builder may run long after the caller's vector is gone.
    for (const ListDef& d : layouts) registerReportTemplate(QString::fromUtf8(d.className), [d] { return buildList(d); });
}

QStringList reportClassNames() {
    Registered& r = registered();
    const std::lock_guard<std::mutex> held(r.lock);
    return r.order;
}

bool hasReportTemplate(const QString& className) {
    return registeredTemplate(className) != nullptr;
}

const ReportTemplate& reportTemplate(const QString& className) {
    if (const ReportTemplate* t = registeredTemplate(className)) return *t;
    throw AppError(QStringLiteral("没有报表“%1”！").arg(className));
}

}  // namespace report
