#pragma once
// The company name (`用户信息`.`用户名称`) that heads the printed bills and tickets.
#include <QString>

class Connection;

// 用户名称 of the first [用户信息] row; empty when there is none.
QString companyName(Connection& conn);
