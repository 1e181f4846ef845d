#pragma once
// TbjlhsForm "保洁绿化": add or modify one cleaning or greening record.
#include "services/service_forms.h"

class TbjlhsForm : public ServiceRecordDialog {
public:
    explicit TbjlhsForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceRecordDialog(dm, ServiceLogKind::Cleaning, parent) {}
};
