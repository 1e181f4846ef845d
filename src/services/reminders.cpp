/*
 * Converts reminders between their stored time text and the dialog's controls, decides which are
 * due, and runs the SQL and dataset steps behind the dialog and the list. The time text has a
 * different layout for each kind: composeTime writes it, while splitTime and isDue read it by
 * fixed positions, so the three have to change together. The editor must be loaded by startAdd or
 * startEdit before save, which acts on the mode, id and opener kept from that call. Inserts and
 * updates go as direct SQL, so the dataset that shows the rows is reopened afterwards.
 */
#include "services/reminders.h"

#include "common/dates.h"
#include "common/text_match.h"
#include "estate/estate_datasets.h"
#include "services/services_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QTime>

#include <vector>

namespace reminder {

const QStringList& kinds() {
    static const QStringList k{kOnce, kDaily, kMonthly, kYearly};
    return k;
}

const QStringList& filterChoices() {
    static const QStringList k{kAllKinds, kOnce, kDaily, kMonthly, kYearly};
    return k;
}

namespace {

// Only a single character gets the zero: "5" becomes "05", "12" stays, and an empty text stays
// empty.
QString twoDigits(const QString& text) {
    const QString t = text.trimmed();
    return t.size() == 1 ? QLatin1Char('0') + t : t;
}

// The whole text is a number from 1 to max; 0 otherwise.
int numberIn(const QString& text, int max) {
    // Trailing letters make toInt fail, so "3x" gives 0. Callers use 0 as a value that matches no
    // day and makes a QDate invalid.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= max ? n : 0;
}

}  // namespace

TimeParts nowParts() {
    // The date is read once, so date, day and month agree even if midnight passes during the call.
    const QDate d = today();
    return {dateText(d), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
            d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM"))};
}

QString composeTime(const QString& kind, const TimeParts& p) {
    // For day "5", month "3" and time "08:30:00", monthly gives "05 08:30:00" and yearly "03-05
    // 08:30:00".
    if (kind == kOnce) return p.date + QLatin1Char(' ') + p.time;
    if (kind == kDaily) return p.time;
    if (kind == kMonthly) return twoDigits(p.day) + QLatin1Char(' ') + p.time;
    if (kind == kYearly) return twoDigits(p.month) + QLatin1Char('-') + twoDigits(p.day) + QLatin1Char(' ') + p.time;
    return {};
}

// Positions follow composeTime: in "03-05 08:30:00" the month starts at 0, the day at 3 and the
// time at 6. A text that is too short yields short or empty pieces, and these replace the defaults
// too.
TimeParts splitTime(const QString& kind, const QString& text, TimeParts p) {
    if (kind == kOnce) {
        p.date = text.mid(0, 10);
        p.time = text.mid(11, 8);
    } else if (kind == kDaily) {
        p.time = text;
    } else if (kind == kMonthly) {
        p.day = text.mid(0, 2);
        p.time = text.mid(3, 8);
    } else if (kind == kYearly) {
        p.month = text.mid(0, 2);
        p.day = text.mid(3, 2);
        p.time = text.mid(6, 8);
    }
    return p;
}

bool isDue(const QString& kind, const QString& time, const QDate& day) {
    // Comparing as text gives the order in time because every part from year to second has a fixed
    // width, largest unit first.
    if (kind == kOnce) return time >= dayStart(day) && time <= dayEnd(day);
    if (kind == kDaily) return true;
    // An unreadable day becomes 0 and equals no day of the month.
    if (kind == kMonthly) return numberIn(time.mid(0, 2), 31) == day.day();
    if (kind == kYearly) {
        // The stored month and day, as a date of the day's year; a 29 February in a year
        // without one is no date and never comes.
        const QString monthDay = time.mid(0, 5);
        // The length test comes first so that at(2) stays inside the text. A month without its
        // leading zero, as in "3-05 ", fails the dash test.
        if (monthDay.size() != 5 || monthDay.at(2) != QLatin1Char('-')) return false;
        const int month = numberIn(monthDay.mid(0, 2), 12);
        const int dom = numberIn(monthDay.mid(3, 2), 31);
        const QDate date(day.year(), month, dom);
        return date.isValid() && date == day;
    }
    return false;
}

int rebuildTodaysReminders(TzavuriDMForm& dm) {
    // Read once, so every row is judged against the same day.
    const QDate day = today();
    struct Row {
        QVariant object, contact, kind, time, content;
    };
    std::vector<Row> due;
    {
        // The due rows are collected in memory and the reading statement goes out of scope before
        // the transaction begins. The order by 编号 carries over to the order of the inserts.
        Statement read(dm.mainADOC, QStringLiteral(
            "select [提醒对象],[联系方式],[提醒类型],[提醒时间],[提醒内容] from [事件提醒] order by [编号]"));
        while (read.step()) {
            if (isDue(read.value(2).toString(), read.value(3).toString(), day))
                due.push_back({read.value(0), read.value(1), read.value(2), read.value(3), read.value(4)});
        }
    }
    ADODS_mrtx(dm)->close();
    {
        // The single commit follows the last insert, so the emptied table and its new rows take
        // effect together.
        Transaction tx(dm.mainADOC);
        runSql(dm.mainADOC, QStringLiteral("delete from [每日提醒]"));
        Statement insert(dm.mainADOC, QStringLiteral(
            "insert into [每日提醒] ([提醒对象],[联系方式],[提醒类型],[提醒时间],[提醒内容]) "
            "values(:txdx,:lxfs,:txlx,:txsj,:txnr)"));
        // One prepared insert serves all rows; reset readies it for the next row's values.
        for (const Row& r : due) {
            insert.bind(QStringLiteral("txdx"), r.object);
            insert.bind(QStringLiteral("lxfs"), r.contact);
            insert.bind(QStringLiteral("txlx"), r.kind);
            insert.bind(QStringLiteral("txsj"), r.time);
            insert.bind(QStringLiteral("txnr"), r.content);
            insert.exec();
            insert.reset();
        }
        tx.commit();
    }
    ADODS_mrtx(dm)->open();
    return int(due.size());
}

// ---------------------------------------------------------------------------------------------

void ReminderEditor::startAdd(Opener opener, const QString& object) {
    opener_ = opener;
    editing_ = false;
    id_ = 0;
    // The editor is reused, so a fresh value clears the previous contact and content and puts the
    // kind back to kOnce.
    values_ = ReminderValues{};
    values_.object = object;
    values_.parts = nowParts();
}

bool ReminderEditor::startEdit(Opener opener, const Dataset* ds) {
    // Refusing before the first assignment keeps what the editor held; the null test has to come
    // first.
    if (!ds || !ds->isOpen() || ds->recordCount() == 0) return false;
    opener_ = opener;
    editing_ = true;
    id_ = ds->field(QStringLiteral("编号")).toLongLong();
    values_ = ReminderValues{};
    values_.object = ds->field(QStringLiteral("提醒对象")).toString();
    values_.contact = ds->field(QStringLiteral("联系方式")).toString();
    values_.content = ds->field(QStringLiteral("提醒内容")).toString();
    const QString kind = ds->field(QStringLiteral("提醒类型")).toString();
    // The kind is settled before the time is split because it selects the positions. A kind
    // outside the four is treated as kOnce, and a later save stores it that way.
    values_.kind = kinds().contains(kind) ? kind : kOnce;
    // A monthly "15 09:00:00" sets day 15 and the time, while date and month start from today in
    // case the user changes the kind.
    values_.parts = splitTime(values_.kind, ds->field(QStringLiteral("提醒时间")).toString(), nowParts());
    return true;
}

Outcome ReminderEditor::save() {
    // The trimmed copies are both checked and stored, so a text of blanks counts as empty. The
    // first empty field in this order decides the message.
    const QString object = values_.object.trimmed();
    const QString contact = values_.contact.trimmed();
    const QString content = values_.content.trimmed();
    if (object.isEmpty()) return Outcome::warning(QStringLiteral("请填写提醒对象！"), ReminderField::Object);
    if (contact.isEmpty()) return Outcome::warning(QStringLiteral("请填写联系方式！"), ReminderField::Contact);
    if (content.isEmpty()) return Outcome::warning(QStringLiteral("请填写提醒内容！"), ReminderField::Content);
    const QString kind = kinds().contains(values_.kind) ? values_.kind : kOnce;
    const QString time = composeTime(kind, values_.parts).trimmed();

    // The update goes by the id remembered in startEdit, not by the dataset's current row.
    if (editing_) {
        runSql(dm_.mainADOC,
               QStringLiteral("update [事件提醒] set [提醒对象]=:txdx,[联系方式]=:lxfs,[提醒类型]=:txlx,"
                              "[提醒时间]=:txsj,[提醒内容]=:txnr where [编号]=:bh"),
               {{"txdx", object}, {"lxfs", contact}, {"txlx", kind}, {"txsj", time}, {"txnr", content},
                {"bh", id_}});
    } else {
        runSql(dm_.mainADOC,
               QStringLiteral("insert into [事件提醒] ([提醒对象],[联系方式],[提醒类型],[提醒时间],[提醒内容]) "
                              "values(:txdx,:lxfs,:txlx,:txsj,:txnr)"),
               {{"txdx", object}, {"lxfs", contact}, {"txlx", kind}, {"txsj", time}, {"txnr", content}});
    }
    if (opener_ == Opener::Window) {
        ADODS_sjtx(dm_)->reopen();
    } else {
        Dataset* ds = ADOQ_sjtxtxdx(dm_);
        ds->close();
        // The dashboard list is asked for the trimmed name just stored, so it follows a changed
        // person.
        ds->setParam(QStringLiteral("txdx"), object);
        ds->open();
    }
    return Outcome::success();
}

// ---------------------------------------------------------------------------------------------

Dataset* ReminderList::list() const { return ADODS_sjtx(dm_); }

void ReminderList::openWindow() {
    Dataset* ds = list();
    ds->close();
    ds->clearFilter();
    ds->open();
}

void ReminderList::closeWindow() {
    list()->clearFilter();
    list()->close();
}

void ReminderList::reopen() { list()->reopen(); }

// The empty text drops an earlier search by person.
void ReminderList::filterByKind(const QString& kind) { search(kind, {}); }

void ReminderList::search(const QString& kind, const QString& objectText) {
    Dataset* ds = list();
    if (!ds->isOpen()) ds->open();
    // Clearing first makes each search replace the last one, and lets the return below leave every
    // row visible.
    ds->clearFilter();
    const bool anyKind = kind.isEmpty() || kind == kAllKinds;
    const QString text = objectText.trimmed();
    if (anyKind && text.isEmpty()) return;
    // The columns are looked up once instead of per row, and the filter copies its values because
    // it outlives this call.
    const int kindCol = ds->fieldIndex(QStringLiteral("提醒类型"));
    const int objectCol = ds->fieldIndex(QStringLiteral("提醒对象"));
    ds->setFilter([=](const Dataset&, const Dataset::Row& row) {
        if (!anyKind && row.at(kindCol).toString() != kind) return false;
        return text.isEmpty() || containsTypedText(row.at(objectCol).toString(), text);
    });
}

Outcome ReminderList::prepareDelete() const {
    const Dataset* ds = list();
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    // Here ok only means there is a row to delete; the caller must ask the question before
    // deleteCurrent.
    return {true, MessageIcon::Question, QStringLiteral("删除后将不能恢复！真的要删除？"), {}};
}

void ReminderList::deleteCurrent() {
    Dataset* ds = list();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    ds->remove();
}

// ---------------------------------------------------------------------------------------------

void openDueOwners(TzavuriDMForm& dm, int days) {
    Dataset* ds = ADOQ_dqyz(dm);
    ds->close();
    // The limit is set while the dataset is closed. With 7 days on 28 March it is 4 April; 0 means
    // today.
    ds->setParam(QStringLiteral("time1"), dateText(today().addDays(days)));
    ds->open();
}

// " 7 " gives 7; "-3", letters and numbers too large for int give 0.
int dueDaysFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

}  // namespace reminder
