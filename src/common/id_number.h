#pragma once
// How an identity number (身份证号) is shown wherever the operator only needs to recognise it.
#include <QString>

// The identity number with its last four characters replaced by "****"; empty stays empty.
QString maskIdNumber(const QString& id);
