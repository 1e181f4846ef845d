#pragma once
// An amount written in Chinese financial numerals (大写金额), as printed on vouchers:
// 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分", 100 -> "壹佰元整", 0.05 -> "伍分", -20 -> "负贰拾元整".
//
// Digits 零壹贰叁肆伍陆柒捌玖, units 拾佰仟万亿元角分. The integer part is read in groups of four
// digits (亿, 万 and the last group); a "零" stands for an empty 万 group before a last group of
// 1000 or more, and before any group below 1000 that follows a higher one. A leading group of
// 10 to 19 reads "拾…" without "壹". An amount without fen or jiao ends in "元整"; one below a
// yuan has neither "零" nor "元" before its jiao and fen.
#include "common/money.h"

#include <QString>

QString moneyInWords(Money amount);
