#pragma once
// TyzbxForm "业主报修": add or modify one repair order.
#include "services/service_forms.h"

class TyzbxForm : public ServiceRecordDialog {
public:
    explicit TyzbxForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceRecordDialog(dm, ServiceLogKind::Repairs, parent) {}
};
