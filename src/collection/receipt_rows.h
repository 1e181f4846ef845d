#pragma once
// The 收款单 row that every way of taking money writes: property-fee payments and other charges.
// Written here, in the payment's own transaction; everything else done with receipts is in
// books/receipt_records.h.
#include "books/receipt_records.h"

class Connection;

using ReceiptRow = receipt_records::Receipt;

// Inserts the row; the caller holds the transaction.
void insertReceipt(Connection& conn, const ReceiptRow& row);
