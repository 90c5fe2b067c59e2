// Text helpers shared by every part of the race card. Their meanings are
// fixed (1-based positions, space-only trim, a forgiving number reader) so
// that chat lines and bet lines are cut exactly as the host writes them.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace card {

// 1-based position of the first occurrence of t in s, case-sensitive;
// 0 when there is none, 1 when t is empty.
qsizetype find(QStringView s, QStringView t);

// The first n characters of s (all of s when n is at least its length).
// Precondition: n >= 0; callers check, since a negative length is an error.
QString left(QStringView s, qsizetype n);

// The characters of s from 1-based position k to the end; empty past the end.
// Precondition: k >= 1.
QString mid(QStringView s, qsizetype k);

// s without leading and trailing U+0020; no other character counts.
QString trim(QStringView s);

// The number at the start of s. Blanks, tabs and line feeds are skipped
// wherever they stand; then sign, digits with at most one '.', an optional
// exponent ('E' or 'D'); "&H" and "&O" read a hexadecimal or octal integer.
// Text without a leading number gives 0. A number too large for a double
// gives nullopt: the callers that read typed or chat text must handle it.
std::optional<double> value(QStringView s);

// Decimal text of x: a leading space for zero and positive numbers, '-' for
// negative; whole numbers without a decimal point (' 100').
QString numberText(double x);

// The same decimal text without the leading space ("6", "6.5").
QString trimmedNumberText(double x);

} // namespace card
