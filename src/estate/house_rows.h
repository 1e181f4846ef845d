#pragma once
// The register's houses (房屋信息) as rows: their details, who lives in them, removing them,
// and a new register's houses added at once. A new vacant house is added by vacant_house.h; the
// balance is kept by house_account.h. The caller has checked the values and holds the
// transaction where a change goes with others.
#include "storage/statement.h"

#include <QString>
#include <QVariant>

class BulkWrite;
class Connection;

// The house's own details, as the house dialog edits them.
struct HouseDetails {
    QString number, estateCode, buildingCode, layout, orientation, unit, floor;
    double area = 0, usableArea = 0;
    QString remarks;
};

// Who moves into a house, as the move-in dialog gives it (date "yyyy-MM-dd").
struct Occupant {
    QString houseNumber, state, useState, name, phone, mobile, idNumber, bankAccount, accountName, ownership,
        moveInDate, remarks;
};

// An owner read from an imported list: the move-in date and contract date as text or empty.
struct ImportedOwner {
    QString houseNumber, state, useState, name, ownership, phone, mobile, idNumber;
    QString moveInDate, contractNumber;
    double contractAmount = 0;
    QString contractDate, paymentMethod, bankAccount, accountName;
};

// A whole house row of a new register, owner and contract included (nulls where a QVariant is
// invalid); its balance starts at zero.
struct NewHouse {
    QString number, estateCode, buildingCode, layout, orientation, state, unit, floor;
    double area = 0, usableArea = 0;
    QString useState, owner, ownership, phone, mobile, idNumber;
    QVariant moveInDate;
    QString contractNumber;
    QVariant contractAmount, contractDate;
    QString paymentMethod;
};

namespace house_rows {

bool exists(Connection& conn, const QString& houseNumber);
qlonglong count(Connection& conn);
void updateDetails(Connection& conn, const HouseDetails& house);
void remove(Connection& conn, const QString& houseNumber);
// Stores `remarks` as the house's owner remarks (业主备注), written from the dashboard's card.
void saveOwnerRemarks(Connection& conn, const QString& houseNumber, const QString& remarks);
// Writes the occupant into the house; the number of rows changed (0: the house is gone).
int moveIn(Connection& conn, const Occupant& occupant);
// Empties the house of its owner and contract and marks it vacant (state `vacantState`); the
// balance is house_account's.
void vacate(Connection& conn, const QString& houseNumber, const QString& vacantState);
void importOwner(Connection& conn, const ImportedOwner& owner);

// The houses of a new register, added through one bulk write.
class BulkAdder {
public:
    explicit BulkAdder(Connection& conn);
    void add(BulkWrite& bulk, const NewHouse& house);

private:
    Statement insert_;
};

}  // namespace house_rows
