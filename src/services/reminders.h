#pragma once
// Event reminders without their widgets: the four kinds and the layout of their time text, which
// reminders fall due on a day, the rebuild of today's reminders, the reminder list with its
// filters, the add/edit dialog's values and save, and the owners with fees coming due.
#include "common/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class Dataset;
class TzavuriDMForm;

namespace reminder {

inline const QString kOnce = QStringLiteral("当次提醒");     // "yyyy-MM-dd HH:mm:ss"
inline const QString kDaily = QStringLiteral("每天提醒");    // "HH:mm:ss"
inline const QString kMonthly = QStringLiteral("每月提醒");  // "dd HH:mm:ss"
inline const QString kYearly = QStringLiteral("每年提醒");   // "MM-dd HH:mm:ss"
inline const QString kAllKinds = QStringLiteral("所有提醒");

// The four kinds, in the dialog's order.
const QStringList& kinds();
// "所有提醒" and the four kinds, for the list's filter.
const QStringList& filterChoices();

// The controls of the time row: a date "yyyy-MM-dd", a time "HH:mm:ss", a day and a month
// ("01".."31", "01".."12").
struct TimeParts {
    QString date;
    QString time;
    QString day;
    QString month;
    bool operator==(const TimeParts&) const = default;
};

// The time parts of now: today, the current time, today's day and month.
TimeParts nowParts();
// The stored text of a kind from its visible controls; a day or month of one digit gets a
// leading zero. An unknown kind gives an empty text.
QString composeTime(const QString& kind, const TimeParts& parts);
// The stored text split back into the controls of its kind over the given defaults; parts the
// kind does not use keep their defaults.
TimeParts splitTime(const QString& kind, const QString& text, TimeParts defaults);

// Whether a reminder of that kind and time falls due on the day:
// once: its time lies within the day; daily: always; monthly: its day is the day of the month
// (a day the month does not have never comes); yearly: its month and day are the day's (29
// February only comes in leap years). Anything else: never.
bool isDue(const QString& kind, const QString& time, const QDate& day);

// "今日提醒": empties 每日提醒 and fills it with the reminders due today, in one transaction,
// then reopens ADODS_mrtx. Returns the number of reminders due.
int rebuildTodaysReminders(TzavuriDMForm& dm);

// Who opened the dialog: the reminder window or the owner dashboard.
enum class Opener { Window, Dashboard };

// The dialog's values.
struct ReminderValues {
    QString object;   // 提醒对象
    QString contact;  // 联系方式
    QString kind = kOnce;
    TimeParts parts;
    QString content;  // 提醒内容
};

// The dialog TzjtxForm without widgets.
// The required fields of the reminder dialog, which a refusal focuses.
enum class ReminderField { Object, Contact, Content };

class ReminderEditor {
public:
    explicit ReminderEditor(TzavuriDMForm& dm) : dm_(dm) {}

    // Add mode: kind "当次提醒", now in every time control, texts empty. From the dashboard the
    // person to remind is the owner.
    void startAdd(Opener opener, const QString& object = {});
    // Edit mode from the current row of ds (事件提醒 columns); false, and nothing changes, when
    // ds is closed or empty.
    bool startEdit(Opener opener, const Dataset* ds);

    bool isEditing() const { return editing_; }
    Opener opener() const { return opener_; }
    qint64 id() const { return id_; }
    ReminderValues& values() { return values_; }
    const ReminderValues& values() const { return values_; }

    // "确定": the three required texts, then the insert or update, then the list of the opener
    // reopened (the reminder window's ADODS_sjtx, or the dashboard's ADOQ_sjtxtxdx for the
    // saved person). A refusal focuses its ReminderField.
    Outcome save();

private:
    TzavuriDMForm& dm_;
    ReminderValues values_;
    Opener opener_ = Opener::Window;
    bool editing_ = false;
    qint64 id_ = 0;
};

// The reminder window TtxfwForm without widgets, over ADODS_sjtx.
class ReminderList {
public:
    explicit ReminderList(TzavuriDMForm& dm) : dm_(dm) {}

    Dataset* list() const;
    // Opening: every reminder, no filter.
    void openWindow();
    // Closing: filter off, list closed.
    void closeWindow();
    void reopen();
    // "过滤状态：" changed: only that kind ("所有提醒": all).
    void filterByKind(const QString& kind);
    // "查询": the kind and, when the trimmed text is not empty, 提醒对象 containing it.
    void search(const QString& kind, const QString& objectText);
    // "删除": stop when empty, else the question to ask.
    Outcome prepareDelete() const;
    void deleteCurrent();

private:
    TzavuriDMForm& dm_;
};

// ADOQ_dqyz for today plus `days` days: the unpaid fee rows due by then.
void openDueOwners(TzavuriDMForm& dm, int days);
// The box of TdqyzForm: digits only, empty as 0.
int dueDaysFromText(const QString& text);

}  // namespace reminder
