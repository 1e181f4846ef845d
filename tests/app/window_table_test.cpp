// The map of the windows, src/WINDOWS.md, held against the code: every window class of src has a
// row; each row's files exist and its header declares the class; its logic classes are declared
// in src; every window made at start-up, with each of its own dialogs, is of the class and
// shows the caption its row gives; and each maps the fields its logic names to its controls.
#include "all_windows.h"
#include "app_fixture.h"
#include "app/login.h"
#include "app/login_logic.h"
#include "billing/batch_texts.h"
#include "billing/meter_changes.h"
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/void_reason.h"
#include "common/current_operator.h"
#include "estate/house_contract.h"
#include "maintenance/company_info.h"
#include "maintenance/database_files.h"
#include "maintenance/operator_admin.h"
#include "maintenance/sms_messaging.h"
#include "register/common_meters.h"
#include "register/fee_setup.h"
#include "register/house_readings.h"
#include "register/list_import.h"
#include "register/owner_movein.h"
#include "register/property_setup.h"
#include "register/reading_init.h"
#include "services/parking.h"
#include "services/reminders.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>
#include <typeinfo>

namespace {

// Reads the table of src/WINDOWS.md into WindowRow values and holds them against two things: the
// text of the headers and the windows as they run. The first test only searches text, in both
// directions, from row to class and from class to row. The tests on WindowTableTest build the
// windows on a test database and compare class, caption and the controls behind the fields.
// Whatever reads text finds the source tree through QINGHE_TEST_SOURCE, and the searches depend on
// how the table and the class declarations are laid out.
struct WindowRow {
    QString code, caption, windowClass;
    QStringList files;   // below src/
    QStringList logic;   // classes
    // Counted from 1, as an editor does, so that a failure message leads to the row.
    int line = 0;
};

// The folder that contains src, not src itself. With the variable unset the path is empty, which
// QDir takes as the working directory.
QDir sourceDir() { return QDir(qEnvironmentVariable("QINGHE_TEST_SOURCE")); }

// A file that cannot be read gives the same empty text as an empty file. The callers then find
// nothing in it: no rows, no declared class.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The names in backticks of a table cell.
QStringList quoted(const QString& cell) {
    QStringList out;
    static const QRegularExpression re(QStringLiteral("`([^`]+)`"));
    // The capture leaves out the backticks: a cell with two quoted names gives two entries, a cell
    // without any an empty list.
    for (auto it = re.globalMatch(cell); it.hasNext();) out << it.next().captured(1);
    return out;
}

// The rows of the table: "| code | caption | `class` | `files`… | `logic`… |".
std::vector<WindowRow> readTable() {
    std::vector<WindowRow> rows;
    const QStringList lines = readText(sourceDir().filePath(QStringLiteral("src/WINDOWS.md"))).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.startsWith(u'|')) continue;
        // Six bars cut a row into seven parts, of which the first and last are empty, so the real
        // cells are 1 to 5. A bar inside a cell would make eight parts, and the row would be
        // skipped without a word.
        QStringList cells = line.split(u'|');
        if (cells.size() != 7) continue;  // 5 cells between the bars
        for (QString& c : cells) c = c.trimmed();
        const QStringList classes = quoted(cells[3]);
        if (classes.size() != 1) continue;  // the header and its rule
        rows.push_back({cells[1], cells[2], classes[0], quoted(cells[4]), quoted(cells[5]), i + 1});
    }
    return rows;
}

// Drops the namespaces: collection::TyhxxForm becomes TyhxxForm, and a name without :: stays
// whole.
QString shortName(const QString& cls) { return cls.section(QStringLiteral("::"), -1); }

// Every window class defined in a header of src: a class named T…Form, T…Window or T…Preview
// that derives from a widget (the data module TzavuriDMForm derives from QObject and is none).
std::map<QString, QString> windowClassesInSource() {  // "folder/file.h:Class" -> class
    std::map<QString, QString> found;
    // The multiline option lets ^ match at each line start, so only a declaration that begins in
    // the first column and names its public base on the same line is found. An indented class, or
    // one with its base on the next line, escapes the check.
    static const QRegularExpression re(
        QStringLiteral("^class (T[A-Za-z0-9]*(?:Form|Window|Preview))(?: final)? : public ([\\w:]+)"),
        QRegularExpression::MultilineOption);
    const QDir src(sourceDir().filePath(QStringLiteral("src")));
    for (QDirIterator it(src.path(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        for (auto m = re.globalMatch(readText(path)); m.hasNext();) {
            const auto match = m.next();
            if (match.captured(2) == QLatin1String("QObject")) continue;
            // The header is part of the key because the class name alone is not unique: there is a
            // TyhxxForm in the namespace collection and another outside it.
            found[src.relativeFilePath(path) + u':' + match.captured(1)] = match.captured(1);
        }
    }
    return found;
}

// The name must be followed by a colon or an opening brace, so a forward declaration, which ends
// in a semicolon, does not count. The name is searched without its namespace.
bool declaresClass(const QString& text, const QString& cls) {
    const QRegularExpression re(QStringLiteral("(?:^|\\n)\\s*(?:class|struct) %1(?: final)?\\s*[:{]")
                                    .arg(QRegularExpression::escape(shortName(cls))));
    return re.match(text).hasMatch();
}

// A logic name: a class, a namespace of functions or a function, declared in a header.
bool declaresLogic(const QString& text, const QString& name) {
    // The one name fills all three alternatives of the pattern, since arg replaces every %1. The
    // table does not say which kind a name is, so a match of any kind is enough.
    const QString n = QRegularExpression::escape(shortName(name));
    const QRegularExpression re(QStringLiteral("(?:^|\\n)(?:\\s*(?:class|struct) %1(?: final)?\\s*[:{]|namespace %1 \\{|"
                                               "[\\w:<>&* ]+ %1\\()")
                                    .arg(n));
    return re.match(text).hasMatch();
}

// Joins the headers into one text because a row names its logic without the file. The added
// newline keeps a declaration on a file's first line at a line start, even if the file before it
// ends without one.
QString allHeaders() {
    QString text;
    for (QDirIterator it(sourceDir().filePath(QStringLiteral("src")), {QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        text += readText(it.next()) + u'\n';
    return text;
}

// Takes the name from the object's dynamic type, namespace included. The demangled buffer comes
// from malloc, hence std::free; when demangling fails the pointer is null and the mangled name is
// returned instead.
QString className(const QObject& o) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? QString::fromUtf8(name.get()) : QString::fromUtf8(typeid(o).name());
}

TEST(WindowTable, HasARowForEveryWindowClassWithItsFilesAndLogic) {
    const std::vector<WindowRow> rows = readTable();
    // Without rows the loop below would check nothing, so an empty table stops the test here.
    ASSERT_FALSE(rows.empty()) << "src/WINDOWS.md not found or not read";
    const QDir src(sourceDir().filePath(QStringLiteral("src")));
    const QString headers = allHeaders();

    // Points into rows, which must stay unchanged as long as this map is used.
    std::map<QString, const WindowRow*> byHeaderAndClass;
    std::map<QString, int> classSeen;
    for (const WindowRow& r : rows) {
        SCOPED_TRACE(QStringLiteral("WINDOWS.md line %1: %2").arg(r.line).arg(r.windowClass).toStdString());
        // The count goes up before it is compared: the first row of a class gives 1, a second
        // gives 2 and fails.
        EXPECT_EQ(++classSeen[r.windowClass], 1) << "the class has two rows";
        EXPECT_FALSE(r.code.isEmpty());
        EXPECT_FALSE(r.caption.isEmpty());
        // Fatal, because the first file is taken below without another check.
        ASSERT_FALSE(r.files.isEmpty());
        for (const QString& f : r.files) EXPECT_TRUE(QFile::exists(src.filePath(f))) << f.toStdString();
        // The class carries the window's code (T<code>Form, T<code>Window…); a header in a
        // subsystem's folder is named for what the window is, not by its code.
        EXPECT_TRUE(shortName(r.windowClass).mid(1).startsWith(r.code, Qt::CaseInsensitive)) << "code " << r.code.toStdString();
        // The first file of a row has to be the header that declares the window; the order of the
        // others does not matter here.
        const QString header = r.files.first();
        EXPECT_TRUE(header.endsWith(QStringLiteral(".h"))) << header.toStdString();
        const bool subsystem = !header.startsWith(QStringLiteral("app/")) && !header.startsWith(QStringLiteral("reports/"));
        // Underscores and case are ignored: for the code abc, a header other/a_bc.h would fail
        // just like other/abc.h. Headers in app and reports may carry the code.
        EXPECT_FALSE(subsystem && QFileInfo(header).completeBaseName().remove(u'_').compare(r.code, Qt::CaseInsensitive) == 0)
            << "a header named by its window's code: " << header.toStdString();
        EXPECT_TRUE(declaresClass(readText(src.filePath(header)), r.windowClass)) << header.toStdString();
        for (const QString& logic : r.logic)
            EXPECT_TRUE(declaresLogic(headers, logic)) << "logic not declared: " << logic.toStdString();
        // Has the same form as the keys of windowClassesInSource, header and short class name, so
        // that the two can be compared.
        byHeaderAndClass[header + u':' + shortName(r.windowClass)] = &r;
    }
    // The opposite direction: a class found in the headers needs a row whose first file is that
    // very header.
    for (const auto& [key, cls] : windowClassesInSource())
        EXPECT_TRUE(byHeaderAndClass.count(key)) << "window without a row in src/WINDOWS.md: " << key.toStdString();
}

class WindowTableTest : public AppTest {
protected:
    // The operator is set before a test builds its windows, and TearDown clears it again because
    // it outlives the fixture.
    void SetUp() override {
        AppTest::SetUp();
        setCurrentOperator(kSuperUser);
    }
    void TearDown() override {
        setCurrentOperator({});
        AppTest::TearDown();
    }
};

TEST_F(WindowTableTest, EveryWindowMadeAtStartUpHasTheClassAndCaptionOfItsRow) {
    std::map<QString, WindowRow> byClass;
    // Keyed with the namespace, as className returns it. Of two rows for one class the last would
    // win; the text test reports such a pair.
    for (const WindowRow& r : readTable()) byClass[r.windowClass] = r;
    AllWindows all(*db.dm);
    ASSERT_FALSE(all.windows.empty());

    for (const RegisteredWindow& registered : all.windows) {
        QList<QDialog*> windows{registered.window};
        // findChildren searches at all depths, so dialogs owned by another dialog are checked too.
        windows += registered.window->findChildren<QDialog*>();
        for (const QDialog* w : windows) {
            const QString cls = className(*w);
            if (cls.startsWith(u'Q')) continue;  // Qt's own dialogs
            SCOPED_TRACE((registered.command + u' ' + cls).toStdString());
            const auto row = byClass.find(cls);
            // Fatal, since the row is used in the next step.
            ASSERT_NE(row, byClass.end()) << "no row in src/WINDOWS.md";
            const QString& caption = row->second.caption;
            // For a caption written as …X, a title that is still empty passes, and so does one
            // that ends in X; mid(1) takes off the single ellipsis character. Other captions must
            // match exactly.
            if (caption.startsWith(u'…')) {  // completed when the window opens
                EXPECT_TRUE(w->windowTitle().isEmpty() || w->windowTitle().endsWith(caption.mid(1)))
                    << w->windowTitle().toStdString();
            } else {
                EXPECT_EQ(w->windowTitle(), caption);
            }
        }
    }
}

// Every field a logic may name in an outcome is mapped to a control by the window that shows the
// outcome: a field left unmapped would leave the focus where it was after the message.
TEST_F(WindowTableTest, EveryFieldAnOutcomeMayNameHasItsControlInTheWindowThatShowsIt) {
    using PF = PropertyField;
    using OF = OperatorField;
    struct Case {
        const char* window;  // the class of the dialog that shows the outcome
        std::vector<Field> fields;
    };
    // Kept by hand: a field that a logic starts to name is checked only once it is entered here.
    // The class names carry their namespace, which keeps collection::TyhxxForm apart from
    // TyhxxForm.
    const Case cases[] = {
        {"TsqwyfForm", {CollectionField::Method, CollectionField::Amount, CollectionField::Month}},
        {"collection::TyhxxForm", {CollectionField::Discount}},
        {"TlssfForm", {OtherChargeField::Payer, OtherChargeField::Item, OtherChargeField::Due, OtherChargeField::Paid}},
        {"TfxmcForm", {OtherChargeField::ItemName}},
        {"TaddyskForm", {VoucherField::Number, VoucherField::Handler, VoucherField::Amount}},
        {"TfjzyyForm", {ReasonField::Reason}},
        {"TdrfwxxForm", {ImportField::Estate, ImportField::Building, ImportField::File}},
        {"TdryzxxForm", {ImportField::File}},
        {"TfxxxForm", {FeeItemField::ItemCode, FeeItemField::ItemName, FeeItemField::ItemPrice}},
        {"TxgdjForm", {FeeItemField::NewPrice}},
        {"TgbxxForm", {MeterField::MeterCode, MeterField::MeterReading}},
        {"TcsszForm", {PF::LookupText}},
        {"TxqxxForm", {PF::EstateCode, PF::EstateName, PF::EstateBuildings, PF::EstateHouses}},
        {"TlyxxForm",
         {PF::BuildingCode, PF::BuildingName, PF::BuildingEstate, PF::BuildingUnits, PF::BuildingFloors,
          PF::BuildingHouses}},
        {"TfwxxForm",
         {PF::HouseNumber, PF::HouseEstate, PF::HouseBuilding, PF::HouseUnit, PF::HouseFloor, PF::HouseArea,
          PF::HouseUsableArea}},
        {"TcshbdsForm", {ReadingField::Reading}},
        {"TinitbdsForm", {ReadingsField::List}},
        {"TrzxxForm", {MoveInField::OccupantName, MoveInField::MoveInDate}},
        {"ThtyzForm", {ContractField::ContractOwner, ContractField::ContractAmount, ContractField::ContractDate}},
        {"TscwyfForm", {BatchField::WorkGrid, BatchField::ShareGrid, BatchField::EstateBox, BatchField::BuildingBox}},
        {"TwyftzdaForm", {BatchField::LedgerName}},
        {"ThbdjForm",
         {meter_changes::ChangeField::OldFinal, meter_changes::ChangeField::NewFirst, meter_changes::ChangeField::Range}},
        {"TczyxxForm", {OF::OperatorName, OF::Password, OF::Confirm}},
        {"TggmmForm", {OF::OldPassword, OF::NewPassword, OF::Confirm}},
        {"ThbdlForm", {OF::ShiftOperator, OF::ShiftPassword}},
        {"TyhxxForm", {CompanyField::Name}},
        {"TfsdxForm", {SmsField::Account, SmsField::Password, SmsField::Numbers}},
        {"TdatabackupForm", {BackupField::Folder}},
        {"TdatarestoreForm", {BackupField::File}},
        {"TaddcwForm", {parking::SpaceField::Number}},
        {"TxsczcwForm",
         {parking::SpaceField::User, parking::SpaceField::Plate, parking::SpaceField::StartDate,
          parking::SpaceField::EndDate}},
        {"TzjtxForm",
         {reminder::ReminderField::Object, reminder::ReminderField::Contact, reminder::ReminderField::Content}},
    };

    AllWindows all(*db.dm);
    std::map<QString, QDialog*> dialogs;
    for (const RegisteredWindow& registered : all.windows) {
        // The meta-object gives the name, so a dialog class needs Q_OBJECT to be found under its
        // own name and not its base's. emplace keeps the first dialog of a class; later ones of
        // the same class are not looked at.
        dialogs.emplace(QString::fromLatin1(registered.window->metaObject()->className()), registered.window);
        for (QDialog* d : registered.window->findChildren<QDialog*>())
            dialogs.emplace(QString::fromLatin1(d->metaObject()->className()), d);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const auto found = dialogs.find(QString::fromLatin1(c.window));
        ASSERT_NE(found, dialogs.end()) << "not made at start-up";
        QDialog* dialog = found->second;
        for (const Field& field : c.fields) {
            QWidget* control = ui::fieldControl(dialog, field);
            // A control is not enough by itself: it must lie inside this dialog, or the focus
            // would go to another window. The null test comes first because isAncestorOf needs a
            // widget.
            EXPECT_TRUE(control && dialog->isAncestorOf(control)) << field.describe().toStdString();
        }
    }

    // The login window is built here on its own, next to the registered ones. Both entries are
    // written as Field so that the braced list has a single element type.
    TLoginForm login(*db.dm);
    for (const Field& field : {Field(LoginField::OperatorList), Field(LoginField::Password)})
        EXPECT_NE(ui::fieldControl(&login, field), nullptr) << field.describe().toStdString();
}

}  // namespace
