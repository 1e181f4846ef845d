#pragma once
// TsjqlForm "数据清理": empties the tables of the business records; the register stays.
#include "maintenance/run_form.h"

class DatabaseMaintenance;

class TsjqlForm : public MaintenanceRunForm {
    Q_OBJECT
public:
    explicit TsjqlForm(DatabaseMaintenance& logic, QWidget* parent = nullptr);
};
