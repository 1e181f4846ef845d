#pragma once
// TbaxlForm "保安巡查": the patrol incidents of a period, with TbaxlsForm.
#include "services/service_forms.h"
#include "services/patrol_record_dialog.h"

class TbaxlForm : public ServiceLogWindow {
public:
    explicit TbaxlForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceLogWindow(dm, ServiceLogKind::Patrol, new TbaxlsForm(dm), parent) {}
};
