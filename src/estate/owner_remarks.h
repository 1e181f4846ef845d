#pragma once
// The owner's remarks kept with a house (房屋信息.业主备注), written from the dashboard's card.
#include <QString>

class Connection;

// Stores `remarks` as the house's 业主备注.
void saveOwnerRemarks(Connection& conn, const QString& house, const QString& remarks);
