#pragma once
// TjyyjsForm "建议意见": add or modify one suggestion or complaint.
#include "services/service_forms.h"

class TjyyjsForm : public ServiceRecordDialog {
public:
    explicit TjyyjsForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceRecordDialog(dm, ServiceLogKind::Suggestions, parent) {}
};
