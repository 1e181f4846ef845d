#pragma once
// TbjlhForm "保洁绿化": the cleaning and greening records of a period, with TbjlhsForm.
#include "services/service_forms.h"
#include "services/cleaning_record_dialog.h"

class TbjlhForm : public ServiceLogWindow {
public:
    explicit TbjlhForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceLogWindow(dm, ServiceLogKind::Cleaning, new TbjlhsForm(dm), parent) {}
};
