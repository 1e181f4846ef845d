#pragma once
// The generation window over the billing fixture, in a metered batch of 水费 (2.00 a unit) for
// 1号楼: messages collected (answered with `answer`), the period and ledger dialogs accepted,
// any other dialog handed to onDialog. Call chooseMeteredItem() to select it; generate() then
// makes the batch.
#include "billing/fee_batch_window.h"
#include "billing/batch_period_dialog.h"
#include "billing/new_ledger_dialog.h"

#include "billing_fixture.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

class MeteredFormTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("003", "水费", "按使用量", 2.0, 1);
        assignBuilding("B1", "003");
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool) {
            shown << text;
            return answer;
        });
        ui::setModalHandler([this](QDialog& d) {
            if (auto* p = qobject_cast<TscwyftzForm*>(&d)) p->okButton()->click();
            if (auto* l = qobject_cast<TwyftzdaForm*>(&d)) l->okButton()->click();
            if (onDialog) onDialog(d);
            return d.result();
        });
    }
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
        BillingTest::TearDown();
    }
    void chooseMeteredItem() {
        form.prepare();
        QTreeWidgetItem* fees = form.tree()->topLevelItem(0);
        for (int j = 0; j < fees->childCount(); ++j)
            if (fees->child(j)->text(0) == QStringLiteral("水费")) form.treeClicked(fees->child(j));
        form.estateBox()->setCurrentIndex(1);
        form.buildingBox()->setCurrentIndex(1);
    }

    QStringList shown;
    bool answer = true;
    std::function<void(QDialog&)> onDialog;
    TscwyfForm form{*db.dm};
};
