#pragma once
// The company record (the one [用户信息] row), without widgets: read into the five boxes of the
// company-information window and written back by "确定".
#include "common/outcome.h"

#include <QString>

class TzavuriDMForm;

// The company dialog's fields.
enum class CompanyField {
    Name,
    Phone,
    Mail,
    Web,
    Address,
};

struct CompanyValues {
    QString name;     // 用户名称
    QString phone;    // 联系电话
    QString mail;     // 电子邮箱
    QString web;      // 公司网址
    QString address;  // 联系地址
};

class CompanyInfo {
public:
    explicit CompanyInfo(TzavuriDMForm& dm) : dm_(dm) {}

    // The first [用户信息] row; empty texts when there is none.
    CompanyValues load();
    // The trimmed texts are written; the company name must not be empty. On success the new
    // name is the current one.
    Outcome save(const CompanyValues& values);

    // The company name as held since login or the last save.
    const QString& currentName() const { return current_; }
    void setCurrentName(const QString& name) { current_ = name; }

private:
    TzavuriDMForm& dm_;
    QString current_;
};
