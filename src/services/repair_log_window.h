#pragma once
// TbxglForm "报修管理": the repair orders of a period, with TyzbxForm to add and modify them.
#include "services/service_forms.h"
#include "services/repair_record_dialog.h"

class TbxglForm : public ServiceLogWindow {
public:
    explicit TbxglForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceLogWindow(dm, ServiceLogKind::Repairs, new TyzbxForm(dm), parent) {}
};
