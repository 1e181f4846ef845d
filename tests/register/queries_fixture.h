#pragma once
// The small register of PropertyRegisterTest with what the query and sales lists need to tell
// their rows apart: different layouts, use states and phone numbers, a house number holding a
// quote and a percent sign, a house whose owner name is NULL and one whose building is gone.
#include "register/property_fixture.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/dataset.h"
#include "ui/message_box.h"
#include "ui/modal.h"

class HouseListTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        // 01-101 张三 三室一厅 自用, phone 5550001; 02-101 李四 两室一厅 转租, mobile 5550001.
        exec("update [房屋信息] set [房屋户型]='三室一厅',[电话]='5550001',[手机]='13900000001' "
             "where [门牌号]='01-101'");
        exec("update [房屋信息] set [使用状态]='转租',[电话]='0571-2',[手机]='5550001' where [门牌号]='02-101'");
        exec("update [房屋信息] set [业主名称]=NULL,[使用状态]='' where [门牌号]='01-102'");
        exec("update [房屋信息] set [业主名称]='',[使用状态]='' where [门牌号]='03-101'");
        addHouse("03-'%", "B3", "E2", "已售", "王'五%");
        addHouse("03-1x2", "B3", "E2");
        addHouse("09-101", "B9", "E1", "已售", "赵六");  // building B9 does not exist
        setTodayForTesting(QDate(2024, 5, 6));
        setCurrentOperator("王五");
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            messages << text;
            icons << icon;
            return true;
        });
    }
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
        setTodayForTesting({});
        setCurrentOperator({});
    }

    static QStringList houses(const Dataset& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.value(r, "门牌号").toString();
        return out;
    }

    QStringList messages;  // what the message boxes said
    QList<MessageIcon> icons;
};
