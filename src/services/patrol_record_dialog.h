#pragma once
// TbaxlsForm "保安巡查": add or modify one patrol incident.
#include "services/service_forms.h"

class TbaxlsForm : public ServiceRecordDialog {
public:
    explicit TbaxlsForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceRecordDialog(dm, ServiceLogKind::Patrol, parent) {}
};
