// The rules of the bet entry fields. The amount field keeps itself a whole
// number of tokens from 0 to 999999, and the " Amount" label above it works
// as a quick stake button. The runner field has no rules of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace card {

inline constexpr double kMaxAmount = 999999;

// The bet types offered; "Each Way" is the one that Add splits in two.
inline const QString kWin = QStringLiteral("Win");
inline const QString kPlace = QStringLiteral("Place");
inline const QString kEachWay = QStringLiteral("Each Way");

// The amount rule, for every change of the amount field's text that the
// program or a paste makes, and for typed text once the player moves on:
// while a number is being typed it is held as typed, because no rewrite of
// each keystroke's text gives the rule's result for the whole text. Returns
// the text the field must show: the whole number of tokens, from 0 to
// 999999, at the start of text ("12.7" gives "12", "-5" "0", "abc" "0", ""
// "0"), or "" when the number is too large to read.
//
// The rule settles at once: each result it returns maps to itself, except
// "", which maps to "0". So the window settles the field with
//     const QString shown = settledAmount(field.text());
//     if (shown != field.text())
//         field.setText(shown);
// The one change that setText raises finds the text settled and sets
// nothing; no guard flag is needed.
QString amountRule(const QString &text);

// The amount rule applied until the text stops changing (twice at most), so
// a failure goes straight to "0" without showing "" first.
QString settledAmount(const QString &text);

// Quick stake, on a mouse press on the " Amount" label, for the amount field
// holding text: the left (or any other) button adds 10, the right 50, the
// middle 100. A press on an empty field gives "0"; a sum over 999999 gives
// "999999". Returns the text to set in the field, already settled, so the
// amount rule that runs on setting it leaves it as it is.
QString quickStake(const QString &text, Qt::MouseButton button);
// What a quick-stake press of button adds.
int quickStakeStep(Qt::MouseButton button);

// The bet type field's choices, in order. The field starts on the first and
// also takes any typed text as the type.
QStringList betTypeChoices();

} // namespace card
