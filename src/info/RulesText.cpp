/*
 * Builds the rules as an ordered list of string pieces and, on request, joins them into the single
 * string that RulesPanel puts into its field on every "Rules" click. Nothing is cached or shared:
 * each call makes the list anew, so callers may change what they get. The wording is fixed at
 * compile time, including the address taken from Maker.h, and does not pass through tr().
 */
#include "RulesText.h"

#include "Maker.h"

namespace card {

// Order matters, because some pieces lean on the one before: the 10:1 sentence runs on into the
// piece with the 5:1 starting price. The address is a plain char array, which QStringLiteral
// cannot take, so that piece is put together at run time. The worked sums must agree with the rule
// beside them: a place bet of 100 at 8:1 gives 800 / 4 = 200, plus the stake, 300. The closing
// line promises what RulesPanel::eventFilter does on a left press, so the two have to change
// together.
QStringList rulesPieces()
{
    // Some pieces are the host's own words, kept as the host says them
    // ("proce" included); players know these sentences from the chat.
    return {
        QStringLiteral("Welcome to the racing track."),
        QStringLiteral(" The game is based on real horse racing, with a few exceptions: none of my horses"
                       " ever fall."),
        QStringLiteral(" For each race I bring out a field of horses, from the wonderful to the hopeless."),
        QStringLiteral(" Each horse comes with a short biography and a summary of its career, its 'Form Guide'."),
        QStringLiteral(" The race card program picks all of this up for you, to help you choose."),
        QStringLiteral(" You can download the race card program from Corvenna's site at ")
            + QLatin1String(kMakerAddress) + QLatin1Char('.'),
        QStringLiteral(" A horse with an excellent biography and record is not sure to win; it is only more"
                       " likely to win than an old nag."),
        QStringLiteral(" Now and then a poor horse runs an inspired race, though not often."),
        QStringLiteral(" The better the horse, the better its chance, but be ready for the odd surprise."),
        QStringLiteral(" The form guide is a row of numbers: 1 is a win, 2 a second place, 3 a third place,"
                       " and 0 means the horse was not in the first three."),
        QStringLiteral(" So a form guide of '010231' means six runs, the first on the left and the most recent"
                       " on the right: unplaced, won, unplaced, second, third, and won last time out."),
        QStringLiteral(" The odds come from the money bet on each horse, not from its form: the more money on"
                       " a horse, the lower its odds."),
        QStringLiteral(" The odds change as the bets come in, and I pay out at the 'Starting Price', the odds"
                       " when betting closes. So, if you back a horse that is currently 10:1"),
        QStringLiteral(" but its starting price is 5:1, your winnings will be based on the starting proce"
                       " only, in this example 5:1."),
        QStringLiteral(" You have three betting options ... "),
        QStringLiteral(" Win: your horse must finish first, and you get the full odds plus your stake back."),
        QStringLiteral(" For example, a win bet of 100 tokens at 7:1 wins 800T (100 \u00D7 7 = 700, plus your"
                       " 100 back)."),
        QStringLiteral(" Place (also known as Show): your horse must finish first, second or third (first or"
                       " second in a greyhound race), and you get a quarter of the odds plus your stake back."),
        QStringLiteral(" For example, a place bet of 100 tokens at 8:1 wins 300T (a quarter of 100 \u00D7 8"
                       " = 200, plus your 100 back)."),
        QStringLiteral(" Eachway: one bet to win and one to place, each with the same stake, and each paid"
                       " out as above."),
        QStringLiteral(" You can bet without having the race card program. Bets should be ESPed to me in the"
                       " form 'Bet <amount> on <number> <bettype>'"),
        QStringLiteral(" For example 'Bet 100 on 9 Win', 'Bet 50 on 12 Place' and so on."),
        QStringLiteral(" The game follows Irish and British horse racing, so it may differ from racing in"
                       " other countries."),
        QStringLiteral(" Good Luck! "),
        QStringLiteral(" Click anywhere on this box to close"),
    };
}

QString rulesText()
{
    // The separator is empty, so the spacing comes from the pieces alone. Where a piece also ends
    // in a space, as "options ... " and "Good Luck! " do, the joined text has two spaces.
    return rulesPieces().join(QString());
}

} // namespace card
