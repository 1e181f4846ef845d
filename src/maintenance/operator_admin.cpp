/*
 * Keeps two datasets in step: the operator list and the rights of one operator, whose name is held
 * in shown_. Edits of the rights collect in the rights dataset's batch and reach the database
 * through sendPending(), so moving to another operator, adding one and closing all send them
 * before the rights are loaded anew or closed. Adding and deleting write to the database directly,
 * inside a transaction, and then reload the lists. Changing a password and shift login are free
 * functions that share only the lookup of the stored password.
 */
#include "maintenance/operator_admin.h"

#include "common/current_operator.h"
#include "estate/lookup_lists.h"
#include "common/password.h"
#include "estate/operator_password.h"
#include "maintenance/maintenance_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <algorithm>


namespace {

const QString kOperatorField = QStringLiteral("操作人员");
const QString kRightField = QStringLiteral("操作权限");
const QString kCategoryField = QStringLiteral("系统功能类别");

// The stored password of an operator; false when there is no such operator. A missing value is
// an empty password.
bool storedPassword(TzavuriDMForm& dm, const QString& name, QString* stored) {
    const std::optional<QString> found = operator_password::stored(dm.mainADOC, name);
    if (!found) return false;
    *stored = *found;
    return true;
}

}  // namespace

OperatorAdmin::OperatorAdmin(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* OperatorAdmin::operators() const { return ADODS_gzry(dm_); }
Dataset* OperatorAdmin::permissions() const { return ADOQ_czqx(dm_); }

void OperatorAdmin::open() {
    Dataset& ops = *operators();
    ops.close();
    ops.open();
    ops.first();
    // With no operators the rights are still opened, under kEmptyKey, so the grid has an open
    // dataset to show.
    showRightsOf(ops.recordCount() > 0 ? ops.field(kOperatorField).toString() : kEmptyKey);
}

// The edits must go out first, because sendPending() does nothing once the rights dataset is
// closed.
void OperatorAdmin::close() {
    sendPending();
    permissions()->close();
    operators()->close();
    shown_.clear();
}

// Reloads the rights for one name. It does not send pending edits itself; a caller that wants them
// kept has to call sendPending() before this.
void OperatorAdmin::showRightsOf(const QString& name) {
    Dataset& rights = *permissions();
    rights.close();
    rights.setParam(QStringLiteral("czry"), name);
    rights.open();
    shown_ = name == kEmptyKey ? QString() : name;
}

void OperatorAdmin::showOperatorAt(int row) {
    Dataset& ops = *operators();
    if (!ops.isOpen() || row < 0 || row >= ops.recordCount()) return;
    const QString name = ops.value(row, kOperatorField).toString();
    // The same operator can be reported again, and reloading would send a batch the user is still
    // editing. The rights must also be open, since after a close the name alone does not mean they
    // are shown.
    if (name == shown_ && permissions()->isOpen()) return;
    sendPending();
    showRightsOf(name);
}

// Makes the row current and leaves it so; a caller that needs the old position has to restore it.
// Any non-zero value counts as granted and becomes 0, while 0 becomes 1.
bool OperatorAdmin::togglePermission(int row) {
    Dataset& rights = *permissions();
    if (!rights.isOpen() || row < 0 || row >= rights.recordCount()) return false;
    rights.moveTo(row);
    const bool granted = rights.field(kRightField).toLongLong() != 0;
    rights.edit();
    rights.setField(kRightField, granted ? 0 : 1);
    rights.post();  // held in the batch until sendPending()
    return true;
}

QList<OperatorAdmin::Category> OperatorAdmin::categories() const {
    QList<Category> result;
    const Dataset& rights = *permissions();
    if (!rights.isOpen()) return result;
    for (int r = 0; r < rights.recordCount(); ++r) {
        const QString name = rights.value(r, kCategoryField).toString();
        // The linear search keeps the categories in order of first appearance. Rows A, B, A with
        // rights 1, 0, 0 give A with 2 functions and 1 granted, then B with 1 and 0.
        auto it = std::find_if(result.begin(), result.end(), [&](const Category& c) { return c.name == name; });
        if (it == result.end()) it = result.insert(result.end(), Category{name});
        ++it->functions;
        if (rights.value(r, kRightField).toLongLong() != 0) ++it->granted;
    }
    return result;
}

int OperatorAdmin::setCategoryGranted(const QString& category, bool granted) {
    Dataset& rights = *permissions();
    if (!rights.isOpen()) return 0;
    // togglePermission() moves the current row, so the position is saved here and put back after
    // the loop.
    const int keep = rights.currentIndex();
    int changed = 0;
    for (int r = 0; r < rights.recordCount(); ++r) {
        if (rights.value(r, kCategoryField).toString() != category) continue;
        // togglePermission() flips rather than sets, so rows already in the wanted state must be
        // skipped. Granting a category of 3 functions with 1 already granted flips the other 2 and
        // returns 2.
        if ((rights.value(r, kRightField).toLongLong() != 0) == granted) continue;
        if (togglePermission(r)) ++changed;
    }
    rights.moveTo(keep);
    return changed;
}

void OperatorAdmin::sendPending() {
    Dataset& rights = *permissions();
    if (rights.isOpen() && rights.hasPendingUpdates()) rights.applyUpdates();
}

FormOutcome OperatorAdmin::addOperator(const QString& nameText, const QString& passwordText,
                                       const QString& confirmText) {
    // All three texts are trimmed before they are checked, so a name or password of spaces alone
    // counts as empty, and blanks around the confirmation do not make it differ.
    const QString name = nameText.trimmed();
    const QString password = passwordText.trimmed();
    if (name.isEmpty()) return {Outcome::error(QStringLiteral("操作人员不能为空！"), OperatorField::OperatorName), {}};
    if (password.isEmpty()) return {Outcome::error(QStringLiteral("操作密码不能为空！"), OperatorField::Password), {}};
    if (password != confirmText.trimmed())
        return {Outcome::error(QStringLiteral("两次密码不同,请重新输入！"), OperatorField::Password),
                {OperatorField::Password, OperatorField::Confirm}};
    bool exists = false;
    firstField(ADOQ_findsamery(dm_), {{"czry", name}}, kOperatorField, &exists);
    if (exists)
        return {Outcome::error(QStringLiteral("请输入不同的操作人员！"), OperatorField::OperatorName),
                {OperatorField::OperatorName, OperatorField::Password, OperatorField::Confirm}};

    // Edits of the operator shown so far are kept before the lists are reloaded.
    sendPending();
    // Hashed before the transaction begins, so the hashing does not lengthen it.
    const QString hash = hashPassword(password);
    {
        Transaction tx(dm_.mainADOC);
        runSql(dm_.mainADOC, QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values(:zyxm,:czmm)"),
               {{"zyxm", name}, {"czmm", hash}});
        Dataset& catalogue = *ADODS_gzqx(dm_);
        // Reopened so that the rights are copied from the table as it is now, not from an earlier
        // load.
        catalogue.close();
        catalogue.open();
        Statement add(dm_.mainADOC, QStringLiteral(
            "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限])"
            " values(:czry,:gnlb,:gnmc,:czqx)"));
        for (catalogue.first(); !catalogue.eof(); catalogue.next()) {
            add.bind(QStringLiteral("czry"), name);
            add.bind(QStringLiteral("gnlb"), catalogue.field(QStringLiteral("系统功能类别")));
            add.bind(QStringLiteral("gnmc"), catalogue.field(QStringLiteral("系统功能名称")));
            add.bind(QStringLiteral("czqx"), 0);
            add.exec();
            // The one statement is run for every catalogue row and has to be reset before its
            // parameters are bound again.
            add.reset();
        }
        catalogue.close();
        tx.commit();
    }
    // Runs after the block has ended the transaction, so the lists are read from committed data.
    open();
    return {Outcome::success(), {}};
}

bool OperatorAdmin::canDelete() const {
    const Dataset& ops = *operators();
    return ops.isOpen() && ops.recordCount() > 0;
}

Outcome OperatorAdmin::deleteCurrentOperator() {
    if (!canDelete()) return Outcome::stop();
    Dataset& ops = *operators();
    const int row = ops.currentIndex();
    const QString name = ops.field(kOperatorField).toString();
    // When the list's current operator is the one shown, the batch belongs to the rows being
    // deleted and is dropped. Otherwise it belongs to someone else and is written.
    if (name == shown_)
        permissions()->cancelUpdates();  // the rights about to go need not be written
    else
        sendPending();
    const Outcome o = deleteOperator(name);
    if (!o.ok) return o;
    ops.reopen();
    if (ops.recordCount() > 0) {
        // The same index now holds the following operator. If the last row went, the index is one
        // too high: deleting row 4 of 5 leaves 4 rows, and min(4, 3) selects row 3.
        ops.moveTo(std::min(row, ops.recordCount() - 1));
        showRightsOf(ops.field(kOperatorField).toString());
    } else {
        showRightsOf(kEmptyKey);
    }
    return o;
}

Outcome OperatorAdmin::deleteOperator(const QString& name) {
    // Checked here as well, although the list leaves this name out, because the method is public
    // and takes any name.
    if (name == kSuperUser) return Outcome::stop();
    Transaction tx(dm_.mainADOC);
    runSql(dm_.mainADOC, QStringLiteral("delete from [工作人员操作权限] where [操作人员]=:czry"), {{"czry", name}});
    runSql(dm_.mainADOC, QStringLiteral("delete from [操作人员] where [操作人员]=:czry"), {{"czry", name}});
    tx.commit();
    return Outcome::success();
}

// The old password is verified before the new one is looked at, so a wrong old password is
// reported first whatever else was typed. The row is updated only after every check has passed.
FormOutcome changePassword(TzavuriDMForm& dm, const QString& operatorName, const QString& oldPassword,
                           const QString& newPassword, const QString& confirm) {
    QString stored;
    // An operator without a row (deleted meanwhile) has no password to change.
    if (!storedPassword(dm, operatorName, &stored) || !verifyPassword(oldPassword, stored))
        return {Outcome::error(QStringLiteral("原密码不正确，不能更改密码！"), OperatorField::OldPassword), {OperatorField::OldPassword}};
    const QString password = newPassword.trimmed();
    if (password.isEmpty()) return {Outcome::error(QStringLiteral("操作密码不能为空！"), OperatorField::NewPassword), {}};
    if (password != confirm.trimmed())
        return {Outcome::error(QStringLiteral("两次密码不同,请重新输入！"), OperatorField::NewPassword),
                {OperatorField::NewPassword, OperatorField::Confirm}};
    runSql(dm.mainADOC, QStringLiteral("update [操作人员] set [操作密码]=:czmm where [操作人员]=:czry"),
           {{"czmm", hashPassword(password)}, {"czry", operatorName}});
    return {Outcome::success(), {}};
}

QStringList shiftOperatorNames(TzavuriDMForm& dm) {
    return lookup_lists::operatorNames(dm.mainADOC);
}

FormOutcome shiftLogin(TzavuriDMForm& dm, const QString& name, const QString& typedPassword) {
    QString stored;
    if (!storedPassword(dm, name, &stored))
        return {Outcome::error(QStringLiteral("查无此人！"), OperatorField::ShiftOperator), {OperatorField::ShiftOperator}};
    if (!verifyPassword(typedPassword, stored))
        return {Outcome::error(QStringLiteral("您输入的密码不正确，不能换班登录！"), OperatorField::ShiftPassword),
                {OperatorField::ShiftPassword}};
    // Must follow the verification: only then is the typed text known to be the stored password
    // and fit to be hashed in its place.
    if (!isHashed(stored)) {
        // As at login: a clear-text password proved once is kept only as its hash.
        operator_password::replaceClearText(dm.mainADOC, name, typedPassword, stored);
    }
    // Comes last, so each refusal above returns with the current operator unchanged.
    setCurrentOperator(name);
    return {Outcome::success(), {}};
}
