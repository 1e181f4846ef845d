// Every field a logic may name in an outcome is mapped to a control by the window that shows the
// outcome: a field left unmapped would leave the focus where it was after the message.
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
#include "ui/message_box.h"

#include <QDialog>

#include <map>
#include <vector>

namespace {

// Builds the program's windows over the test database, indexes them and the dialogs below them by
// class name, and asks ui::fieldControl for the control of each field in a table. The table pairs
// the class of a dialog with the fields its outcomes may name, so a field added to a logic is
// checked here only once it has been entered in the table too. The fixture makes the super user
// the current operator for the length of the test. The login window is built apart from the others
// and checked last.
class FieldMapTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setCurrentOperator(kSuperUser);
    }
    void TearDown() override {
        // The current operator is kept outside the fixture, so it is cleared here; left set, it
        // could carry over into later tests of the same process.
        setCurrentOperator({});
        AppTest::TearDown();
    }
};

TEST_F(FieldMapTest, EveryFieldAnOutcomeMayNameHasItsControlInTheWindowThatShowsIt) {
    using PF = PropertyField;
    using OF = OperatorField;
    struct Case {
        const char* window;  // the class of the dialog that shows the outcome
        std::vector<Field> fields;
    };
    // The names are spelled as className() reports them, namespace included. collection::TyhxxForm
    // and TyhxxForm are two different classes, and without the prefix the Discount field would be
    // looked for in the wrong dialog.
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

    // Must stay alive to the end of the test, because the map below holds plain pointers to its
    // windows.
    AllWindows all(*db.dm);
    std::map<QString, QDialog*> dialogs;
    for (const RegisteredWindow& registered : all.windows) {
        // emplace keeps the first dialog of a class and ignores later ones, so a class that occurs
        // twice is checked on the instance met first.
        dialogs.emplace(QString::fromLatin1(registered.window->metaObject()->className()), registered.window);
        // findChildren searches at every depth but leaves out the window itself, which is why the
        // window is entered separately above.
        for (QDialog* d : registered.window->findChildren<QDialog*>())
            dialogs.emplace(QString::fromLatin1(d->metaObject()->className()), d);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const auto found = dialogs.find(QString::fromLatin1(c.window));
        // This has to be an ASSERT, since found->second would read past the end of the map. It
        // ends the whole test, so the cases after a missing window are not checked in that run.
        ASSERT_NE(found, dialogs.end()) << "not made at start-up";
        QDialog* dialog = found->second;
        for (const Field& field : c.fields) {
            QWidget* control = ui::fieldControl(dialog, field);
            // A control that exists but sits in another window also fails: isAncestorOf holds only
            // for a descendant within the same window. EXPECT lets the loop go on, so one run
            // lists all unmapped fields of the dialog.
            EXPECT_TRUE(control && dialog->isAncestorOf(control)) << field.describe().toStdString();
        }
    }

    // This window is made directly and not looked up in the map, so its two fields are tested only
    // for having a control at all.
    TLoginForm login(*db.dm);
    for (const Field& field : {Field(LoginField::OperatorList), Field(LoginField::Password)})
        EXPECT_NE(ui::fieldControl(&login, field), nullptr) << field.describe().toStdString();
}

}  // namespace
