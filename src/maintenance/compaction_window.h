#pragma once
// TsjysForm "数据压缩": rewrites the database file without its free space.
#include "maintenance/run_form.h"

class DatabaseMaintenance;

class TsjysForm : public MaintenanceRunForm {
    Q_OBJECT
public:
    explicit TsjysForm(DatabaseMaintenance& logic, QWidget* parent = nullptr);
};
