/*
 * Reads and writes the single company row and keeps the current company name in memory. load goes
 * through the shared list dataset and leaves current_ alone; save trims, validates, writes in one
 * transaction and only then updates current_.
 */
#include "maintenance/company_info.h"

#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

CompanyValues CompanyInfo::load() {
    Dataset& list = *dm_.ADODS_list;
    // The dataset is shared with other users of dm_, so it is closed before its SQL is replaced
    // and again after reading.
    list.close();
    list.setSql(QStringLiteral("select * from [用户信息]"));
    list.open();
    CompanyValues v;
    if (list.recordCount() > 0) {
        list.first();
        v.name = list.field(QStringLiteral("用户名称")).toString();
        v.phone = list.field(QStringLiteral("联系电话")).toString();
        v.mail = list.field(QStringLiteral("电子邮箱")).toString();
        v.web = list.field(QStringLiteral("公司网址")).toString();
        v.address = list.field(QStringLiteral("联系地址")).toString();
    }
    list.close();
    return v;
}

Outcome CompanyInfo::save(const CompanyValues& values) {
    const CompanyValues v{values.name.trimmed(), values.phone.trimmed(), values.mail.trimmed(),
                          values.web.trimmed(), values.address.trimmed()};
    // Tested after trimming, so a name of spaces only is refused before the database is touched.
    if (v.name.isEmpty()) return Outcome::warning(QStringLiteral("公司名称不能为空！"), CompanyField::Name);
    const std::initializer_list<SqlParam> params = {
        {"yhmc", v.name}, {"lxdh", v.phone}, {"dzyx", v.mail}, {"gswz", v.web}, {"lxdz", v.address}};
    // Covers both the update and the insert that may follow it. The update has no where clause and
    // relies on the table holding one row.
    Transaction tx(dm_.mainADOC);
    // The table holds the one row; a database that lost it gets it back rather than a save
    // that writes nothing.
    if (runSql(dm_.mainADOC, QStringLiteral(
                   "update [用户信息] set [用户名称]=:yhmc,[联系电话]=:lxdh,[电子邮箱]=:dzyx,[公司网址]=:gswz,"
                   "[联系地址]=:lxdz"), params) == 0) {
        runSql(dm_.mainADOC, QStringLiteral(
                   "insert into [用户信息] ([用户名称],[联系电话],[电子邮箱],[公司网址],[联系地址])"
                   " values(:yhmc,:lxdh,:dzyx,:gswz,:lxdz)"), params);
    }
    tx.commit();
    // Set after the commit, so a write that throws leaves the old name current.
    current_ = v.name;
    return Outcome::success();
}
