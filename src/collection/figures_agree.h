#pragma once
// For the books check: the amount still owed as three windows work it out for the same range of
// billing periods — 收费率统计 (outstanding), its ageing (total of every age) and 费用汇总表 (the
// unpaid summary) — is one figure. Each difference is a Chinese sentence naming the figures.
#include <QDate>
#include <QStringList>

class TzavuriDMForm;

// Invalid dates: every period on record. The ageing is taken as of today.
QStringList collectionFiguresDifferences(TzavuriDMForm& dm, const QDate& from, const QDate& to);
