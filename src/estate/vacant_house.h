#pragma once
// A new house as the register adds it, by hand or from an imported list: vacant ("空闲"), with
// no owner, balance or contract.
#include <QString>

class Connection;

struct VacantHouse {
    QString number;        // 门牌号
    QString estateCode;    // 小区编号
    QString buildingCode;  // 楼宇编号
    QString layout;        // 房屋户型
    QString orientation;   // 房屋朝向
    QString unit;          // 所属单元
    QString floor;         // 所属楼层
    double area = 0;       // 房屋面积
    double usableArea = 0; // 使用面积
    QString remarks;       // 备注信息
};

// Inserts the house's row; the caller holds the transaction.
void insertVacantHouse(Connection& conn, const VacantHouse& h);
