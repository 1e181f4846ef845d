#pragma once
// Which module alone writes SQL naming each table, and the few statements elsewhere that may
// still name one. table_owners_test.cpp holds every source file under src/ against it.
//
// A table joins the map when its statements have moved into its owner; one row per table. A
// column that has an owner of its own inside its table's (the houses' balance, a common meter's
// reading) has a row with the column's name; such a column's name is used by no other table.
// An owner is a file stem under src/ ("estate/fee_items" covers fee_items.h and .cpp).
#include <vector>

namespace table_owners {

struct TableOwner {
    const char* table;
    const char* column;  // nullptr: the whole table
    std::vector<const char*> owners;
};

inline const std::vector<TableOwner> kOwners = {
    {"费项信息", nullptr, {"estate/fee_items"}},
    {"楼宇物业费", nullptr, {"estate/fee_items"}},
    {"房屋物业费", nullptr, {"estate/fee_items"}},
    {"小区信息", nullptr, {"estate/estate_lookups", "estate/estate_rows", "estate/house_tree"}},
    {"楼宇信息", nullptr, {"estate/estate_lookups", "estate/estate_rows", "estate/house_tree"}},
    {"房屋信息", nullptr,
     {"estate/estate_lookups", "estate/estate_rows", "estate/house_rows", "estate/vacant_house", "estate/house_facts",
      "estate/house_account", "estate/house_contract", "estate/house_tree"}},
    // A new house's row starts at zero; every later read or move of the balance is the account's.
    {"房屋信息", "帐户余额", {"estate/house_account", "estate/house_rows", "estate/vacant_house"}},
    {"费项当前读数", nullptr, {"estate/current_readings"}},
    {"公表信息", "公表读数", {"estate/current_readings"}},
    {"公表信息", nullptr, {"estate/common_meter_rows", "estate/current_readings"}},
    {"公表用户", nullptr, {"estate/common_meter_rows"}},
    {"换表记录", nullptr, {"estate/meter_change_rows"}},
    // The money books: receipts and their registers of numbers, other charges, prepayment
    // vouchers and the money record's readers.
    {"收款单", nullptr, {"books/receipt_records"}},
    {"收款单号", nullptr, {"books/receipt_records", "books/receipt_numbers"}},
    {"收款其它单号", nullptr, {"books/receipt_records", "books/other_charges"}},
    {"作废收款单", nullptr, {"books/receipt_records", "books/other_charges"}},
    {"作废收款单明细", nullptr, {"books/receipt_records", "books/other_charges"}},
    {"其它收费单", nullptr, {"books/receipt_records", "books/other_charges"}},
    {"其它费项名称", nullptr, {"books/other_charges"}},
    {"预收款", nullptr, {"books/prepayment_vouchers"}},
    {"作废预收款", nullptr, {"books/prepayment_vouchers"}},
    {"操作日志", nullptr, {"books/money_record"}},
    // The saved batches of fee rows and the shared costs of their common meters.
    {"物业费档案", nullptr, {"books/fee_ledgers", "books/shared_costs"}},
    {"物业公摊费", nullptr, {"books/shared_costs"}},
    // The fee rows: the register's and the batches' reads and writes, the rows a receipt takes and
    // lets go, the summaries over a span of days, a ledger's and the login's questions of them,
    // and a payment's: the house's unpaid rows listed, the ticked ones marked paid, a late fee.
    {"物业费明细", nullptr,
     {"books/fee_rows", "books/fee_row_summaries", "books/fee_row_figures", "books/fee_ledgers", "books/fees_due",
      "books/ledger_unpaid_total", "books/receipt_records", "books/payment_fee_rows"}},
};

// Named datasets of the catalogue whose statements are fixed by name and text, and so stay
// where the catalogue defines them (the data module may hand them out by name).
inline const std::vector<const char*> kCatalogueDatasets = {
    "ADODS_fxxx",      // the item list of 费项设置
    "ADOQ_fxxxbh",     // an item by its code
    "ADODS_gtffb",     // the metered items
    "ADOQ_lywyflyfx",  // one item of one building
    "ADOQ_gbxx",       // the common meters of an item with their readings
    "ADOQ_gbxxbh",     // a common meter by its code
    "ADOQ_gbyh", "ADOQ_gbyhsf", "ADOQ_fths",  // a meter's users, one user of a meter, their count
    // estates, buildings and houses, and the lists joined to them
    "ADODS_xqxx", "ADOQ_xqbhxx", "ADOQ_xqmcxx", "ADODS_xqmc", "ADOQ_lyxxxqbh", "ADODS_lyxx", "ADOQ_lyxxbh",
    "ADOQ_lyxxmc", "ADODS_fwxx", "ADOQ_fwxxmph", "ADOQ_lyfw", "ADOQ_fwyzlybh", "ADOQ_fwyzmph", "ADODS_fcxx",
    "ADODS_yzcxxx", "ADODS_yzxx", "ADODS_yzxx1", "ADODS_xsxx", "ADODS_fwzh", "ADODS_jfzh", "ADODS_gbyhhz",
    "ADOQ_dqyz",
    // the day's receipts, the other charges of a voucher and between two dates, the vouchers of
    // a house and between two dates, the last voucher number of a day, the other items' names
    "ADOQ_sfrbb", "ADOQ_yskmx2", "ADOQ_qtsfcx", "ADOQ_yskmx", "ADOQ_yskhz", "ADOQ_yskpzh", "ADODS_qtfxmc",
    // a ledger by its name, the ledgers between two dates (two lists), a ledger's shared costs
    "ADOQ_damcxx", "ADOQ_wyfdacx", "ADOQ_wyfda", "ADOQ_wygtfdamc1",
    // the fee rows: of a house (the register's and the login's), of a ledger (the batch windows'
    // lists), a house's statement, history and unpaid list, the summary's rows, the rows a receipt
    // took, and those paid between two days
    "ADOQ_wyfmxmph", "ADOQ_dqyz", "ADODS_jftz", "ADOQ_wyfmxdamc", "ADOQ_wyfmxdamc1", "ADOQ_grfymx", "ADOQ_lsfymx",
    "ADOQ_wjfymx", "ADOQ_fyhzmx", "ADOQ_yskmx1", "ADOQ_lsjfxx", "ADOQ_yskmxcx",
};

// A file allowed to name a table it does not own, and why. `file` is a file stem, or a folder
// ending in "/" for every file in it; `table` is a mapped table or column, or "*" for all of
// them. With `joinedWith`, only a statement that also names one of those tables is allowed.
struct ListedNaming {
    const char* file;
    const char* table;
    const char* reason;
    std::vector<const char*> joinedWith = {};
};

// Files that name others' tables for good.
inline const std::vector<ListedNaming> kStanding = {
    {"storage/schema", "*", "the schema declares every table, its indexes and its upgrade steps"},
    {"maintenance/database_files", "*",
     "clearing the database lists every table of the office and its clearing statement in one place"},
    {"storage/", "操作日志", "the chain of the money record, checked and extended beneath every folder"},
    {"books/fee_row_figures", "收款单",
     "the rate figures share each discounted receipt's discount among the fee rows it paid, read in one statement"},
    {"storage/planner_statistics", "物业费明细",
     "the planner's statistics are taken by how many fee rows there are and read back for that table"},
};

// Statements that another change is moving out of their folder now (common/, app/ and storage/
// hold no domain SQL once it lands; the payment path is being rewritten). Each row names the
// file stem and the table, and why it stays for the time being; a join waiting for the owner
// of another table is allowed only in a statement that names one of those tables.
using PendingMove = ListedNaming;

inline const std::vector<PendingMove> kPendingMoves = {
    // The books' rows carry the names of their house's estate and building, not their codes: the
    // login's reminder keeps to the houses on record, the summary counts a row under one building
    // and one estate of its names.
    {"books/fees_due", "房屋信息", "unpaid fee rows of the houses on record, for the login's reminder", {"物业费明细"}},
    {"books/fee_row_summaries", "小区信息", "fee rows summed by estate", {"物业费明细"}},
    {"books/fee_row_summaries", "楼宇信息", "fee rows summed by building", {"物业费明细"}},
    // The books count a building's documents in one statement: their rows carry the house, not
    // the building, and a loop over the houses would scan the documents once per house.
    {"books/other_charges", "房屋信息", "other charges of a building's houses", {"其它收费单"}},
    {"books/receipt_records", "房屋信息", "receipts of a building's houses", {"收款单"}},
    {"books/fee_rows", "房屋信息", "paid fee rows of a building's houses", {"物业费明细"}},
    // The shared costs of an item are found through its meters in one statement.
    {"books/shared_costs", "公表信息", "the latest shared cost of an item's meters", {"物业公摊费"}},
};

}  // namespace table_owners
