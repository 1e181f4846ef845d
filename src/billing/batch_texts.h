/*
 * Keeps the wording that the batch logic and the window must agree on in one place. Some of the
 * texts are also data: kSharedRoot decides the kind of a batch, and the two category words are
 * stored with the ledgers. BatchField goes with a refusal in an Outcome and names the control to
 * focus.
 */
#pragma once
// The generation window's texts and the fields an Outcome may ask to focus, shared by the
// batch logic and the window.
#include <QString>

namespace scwyf_text {
// inline gives the program one object for each text; a plain const would give every source file
// that includes this header its own copy.
inline const QString kFeeRoot = QStringLiteral("费项管理（物业费）");
// BatchItem::kind() compares the chosen category with this text, and any other category is treated
// as a fixed or metered fee. A changed wording must reach whatever sets BatchItem::category as
// well.
inline const QString kSharedRoot = QStringLiteral("费项管理（公摊费）");
inline const QString kAllBuildings = QStringLiteral("所有楼宇");
inline const QString kChooseEstate = QStringLiteral("请选择小区");
inline const QString kChooseBuilding = QStringLiteral("请选择楼宇");
inline const QString kFeeGroup = QStringLiteral("物业费信息");
inline const QString kMeterGroup = QStringLiteral("公表抄表信息");
inline const QString kShareGroup = QStringLiteral("分摊此表的住户");
// Stored, not just shown: categoryWord() writes it into the ledger row and laterHouseReading()
// searches by it, so ledgers already saved would no longer match a new wording.
inline const QString kCategoryFee = QStringLiteral("物业费");
inline const QString kCategoryShared = QStringLiteral("公摊费");

inline const QString kChooseItem = QStringLiteral("请选择物业费项！");
inline const QString kUnsavedOnClick = QStringLiteral("您当前操作的项目还未保存，要保存吗？");
inline const QString kUnsavedOnCopy = QStringLiteral("您当前的明细帐还未保存！您确定先保存当前明细帐吗？");
inline const QString kLedgerNameEmpty = QStringLiteral("请输入档案名称！");
// Can appear twice in one save: when the typed name is checked, and again in claimLedger() if
// another batch has taken the name meanwhile.
inline const QString kLedgerNameInUse = QStringLiteral(
    "此档案名称已存在，您好象今天对此项费用已做过抄表记录，\n要想保存此次抄表记录请重写档案名称！");
inline const QString kCopying = QStringLiteral("正在复制上次数据，请稍候......");
// Refusals of a working row that cannot be saved.
inline const QString kUnitsNotNumber = QStringLiteral("计费单位必须是数字！");
inline const QString kPriceNotNumber = QStringLiteral("单价必须是数字！");
inline const QString kMonthsNotWhole = QStringLiteral("费项周期必须是整数！");
inline const QString kPreviousNotNumber = QStringLiteral("上次读数必须是数字！");
inline const QString kReadingNotNumber = QStringLiteral("本次读数必须是数字！");
inline const QString kDateNotValid = QStringLiteral("请输入正确的日期！");
inline const QString kNothingRead = QStringLiteral("本批住户都没有新的读数，没有可保存的费用！");
inline const QString kLeaveOutUnread = QStringLiteral("不计费（保留上次读数）");
inline const QString kBillUnreadAsZero = QStringLiteral("按零用量计费");
inline const QString kBackToReadings = QStringLiteral("返回抄表");
inline const QString kChooseEstateName = QStringLiteral("请选择小区名称！");
inline const QString kChooseBuildingName = QStringLiteral("请选择楼宇名称！");

inline const QString kMeteredNote =
    QStringLiteral("注：生成费用单后，将光标定位到“本次读数”栏输入抄表数；或者右键点击数据采用窗口模式抄表！");
inline const QString kSharedNote = QStringLiteral("注：生成费用单后，将光标定位到“本次读数”栏输入抄表数！");
}  // namespace scwyf_text

// The fields of the batch windows that an outcome may focus.
enum class BatchField {
    WorkGrid,
    ShareGrid,
    // The target of both refusals from batch_ledger::checkName().
    LedgerName,
    EstateBox,
    BuildingBox,
};
