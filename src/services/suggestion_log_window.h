#pragma once
// TjyyjForm "建议意见": the suggestions and complaints of a period, with TjyyjsForm.
#include "services/service_forms.h"
#include "services/suggestion_record_dialog.h"

class TjyyjForm : public ServiceLogWindow {
public:
    explicit TjyyjForm(TzavuriDMForm& dm, QWidget* parent = nullptr) : ServiceLogWindow(dm, ServiceLogKind::Suggestions, new TjyyjsForm(dm), parent) {}
};
