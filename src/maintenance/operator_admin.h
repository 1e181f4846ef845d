#pragma once
// Operators and their rights, without widgets: the permission window with its operator list and
// the batch of permission edits, adding and deleting an operator, changing the current
// operator's password and shift login.
//
// The passwords are written only as hashes (common/password.h); "超级用户" is never listed and
// can neither be edited nor deleted here.
#include "common/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

// The fields an outcome can focus or clear.
enum class OperatorField {
    OperatorName,
    Password,
    Confirm,
    OldPassword,
    NewPassword,
    ShiftOperator,
    ShiftPassword,
};

// What a dialog does after "确定": the outcome to show, then the fields to clear (a list
// loses its selection, a text box its text).
struct FormOutcome {
    Outcome outcome;
    QList<Field> clear;
};

class OperatorAdmin {
public:
    explicit OperatorAdmin(TzavuriDMForm& dm);

    Dataset* operators() const;    // ADODS_gzry: every operator but "超级用户"
    Dataset* permissions() const;  // ADOQ_czqx: the rights of the operator shown

    // Opening the window: the operator list, and the rights of its first operator (an empty grid
    // when there is none).
    void open();
    // Closing the window: the pending permission edits are written, both lists closed.
    void close();

    // The operator whose rights are shown; empty when none.
    const QString& shownOperator() const { return shown_; }
    // The operator list's current row moved: the pending edits are written and the rights of the
    // operator of that row are shown. Nothing happens when the list is closed or empty, or when
    // that operator is already shown.
    void showOperatorAt(int row);
    // Flips 操作权限 of that row of the rights into the pending batch; false when the grid is
    // closed or empty.
    bool togglePermission(int row);
    // Writes the pending permission edits.
    void sendPending();

    // The rights shown grouped by 系统功能类别, in the order the categories first appear, each
    // with how many of its functions are granted.
    struct Category {
        QString name;
        int functions = 0;
        int granted = 0;
        bool operator==(const Category&) const = default;
    };
    QList<Category> categories() const;
    // Grants or withdraws every function of the category, as ticking each of them would (held
    // in the batch until sendPending()); the number of rows changed.
    int setCategoryGranted(const QString& category, bool granted);

    // "增加" of the add-operator dialog. On success the operator and one not-granted row per
    // catalogue function are written in one transaction, and the lists are reopened on the first
    // operator.
    FormOutcome addOperator(const QString& name, const QString& password, const QString& confirm);

    // The operator list is open and has a current operator to delete.
    bool canDelete() const;
    // The current operator of the list, deleted with its rights in one transaction (the question
    // is the window's). The list stays on the row that takes its place.
    Outcome deleteCurrentOperator();
    // Deletes one operator and its rights in one transaction; "超级用户" is refused.
    Outcome deleteOperator(const QString& name);

private:
    void showRightsOf(const QString& name);

    TzavuriDMForm& dm_;
    QString shown_;
};

// "更改密码" for the current operator: the old password as typed must match; the new one is
// trimmed and stored as a hash.
FormOutcome changePassword(TzavuriDMForm& dm, const QString& operatorName, const QString& oldPassword,
                           const QString& newPassword, const QString& confirm);

// "换班登录": every operator (with "超级用户"), in the order the table returns them.
QStringList shiftOperatorNames(TzavuriDMForm& dm);
// The password exactly as typed; on success the name becomes the current operator (a stored
// clear-text password is replaced by its hash, as at login). On failure nothing changes.
FormOutcome shiftLogin(TzavuriDMForm& dm, const QString& name, const QString& typedPassword);
