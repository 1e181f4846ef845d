#pragma once
// What a connection's announcer told, in order: "house <house>", "fees <house>", "money <house>",
// "many", "all".
#include "estate/estate_changes.h"

#include <QObject>
#include <QStringList>

class Announcements {
public:
    explicit Announcements(Connection& conn) {
        EstateChanges& c = EstateChanges::of(conn);
        QObject::connect(&c, &EstateChanges::houseChanged, &guard_,
                         [this](const QString& h) { told << QStringLiteral("house ") + h; });
        QObject::connect(&c, &EstateChanges::feeRowsChanged, &guard_,
                         [this](const QString& h) { told << QStringLiteral("fees ") + h; });
        QObject::connect(&c, &EstateChanges::houseMoneyChanged, &guard_,
                         [this](const QString& h) { told << QStringLiteral("money ") + h; });
        QObject::connect(&c, &EstateChanges::manyHousesChanged, &guard_, [this] { told << QStringLiteral("many"); });
        QObject::connect(&c, &EstateChanges::wholeDatabaseChanged, &guard_, [this] { told << QStringLiteral("all"); });
    }
    QStringList told;

private:
    QObject guard_;  // the connections go with the recorder
};
