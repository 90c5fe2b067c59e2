// The practice host's rules: reading bets, odds from the book, what a bet
// pays, and runners whose form and results follow their quality.
#include <QTest>

#include "practice/Book.h"
#include "practice/Race.h"

#include <algorithm>
#include <map>

using namespace practice;

// Test columns are stored as QVariant, so both enums must be declared as metatypes, outside any
// namespace and before addColumn or QFETCH uses them.
Q_DECLARE_METATYPE(practice::BetType)
Q_DECLARE_METATYPE(practice::Breed)

class TestPracticeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsBets_data();
    void readsBets();
    void refusesBets_data();
    void refusesBets();
    void oddsFromTheBook_data();
    void oddsFromTheBook();
    void moneyShortensTheOdds();
    void payouts_data();
    void payouts();
    void fieldsAreWellFormed();
    void betterRunnersDoBetter();
};

void TestPracticeRules::readsBets_data()
{
    // The rows vary one thing at a time: letter case, spacing, the T suffix, the # sign and the
    // other words for a type.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("runner");
    QTest::addColumn<BetType>("type");
    QTest::newRow("as the race card sends it") << QByteArray("Bet 100 on 9 Win") << qint64(100) << 9 << BetType::Win;
    QTest::newRow("place, two-digit runner") << QByteArray("Bet 50 on 12 Place") << qint64(50) << 12 << BetType::Place;
    QTest::newRow("any letter case") << QByteArray("bET 100 ON 9 wIN") << qint64(100) << 9 << BetType::Win;
    QTest::newRow("loose spaces and tabs") << QByteArray("  Bet\t100   on 9  Win ") << qint64(100) << 9 << BetType::Win;
    QTest::newRow("tokens suffix") << QByteArray("Bet 100T on 9 Win") << qint64(100) << 9 << BetType::Win;
    QTest::newRow("hash before runner") << QByteArray("Bet 100 on #9 Place") << qint64(100) << 9 << BetType::Place;
    QTest::newRow("show is place") << QByteArray("Bet 5 on 1 Show") << qint64(5) << 1 << BetType::Place;
    // Both spellings must give the same type, so the type can take up one word or two.
    QTest::newRow("each way, two words") << QByteArray("Bet 100 on 3 Each Way") << qint64(100) << 3 << BetType::EachWay;
    QTest::newRow("eachway, one word") << QByteArray("Bet 100 on 3 Eachway") << qint64(100) << 3 << BetType::EachWay;
    // The highest stake allowed; one more is refused by the "over the cap" row of refusesBets.
    QTest::newRow("largest stake") << QByteArray("Bet 999999 on 1 Win") << qint64(999999) << 1 << BetType::Win;
}

void TestPracticeRules::readsBets()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, amount);
    QFETCH(int, runner);
    QFETCH(BetType, type);
    const auto bet = parseBet(text.toStdString());
    // Must come before the fields are read, since dereferencing an empty optional is undefined.
    QVERIFY(bet.has_value());
    // QCOMPARE wants both sides to be of one type, hence the cast.
    QCOMPARE(qint64(bet->amount), amount);
    QCOMPARE(bet->runner, runner);
    QCOMPARE(bet->type, type);
}

void TestPracticeRules::refusesBets_data()
{
    // Refusal here depends on the text alone. A runner above the size of the field can still be
    // read as a bet, and is turned down later by the meeting, which knows the race.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("chat, not a bet") << QByteArray("Hello Tote, nice hat");
    QTest::newRow("no amount") << QByteArray("Bet on 9 Win");
    QTest::newRow("no type") << QByteArray("Bet 100 on 9");
    QTest::newRow("unknown type") << QByteArray("Bet 100 on 9 Forecast");
    // The whole text has to be used up; a valid bet followed by more words is no bet.
    QTest::newRow("trailing words") << QByteArray("Bet 100 on 9 Win please");
    QTest::newRow("zero stake") << QByteArray("Bet 0 on 9 Win");
    QTest::newRow("negative stake") << QByteArray("Bet -5 on 9 Win");
    QTest::newRow("fraction of a token") << QByteArray("Bet 2.5 on 9 Win");
    QTest::newRow("runner with a fraction") << QByteArray("Bet 100 on 2.5 Win");
    QTest::newRow("runner zero") << QByteArray("Bet 100 on 0 Win");
    QTest::newRow("over the cap") << QByteArray("Bet 1000000 on 9 Win");
    // Twenty nines do not fit in 64 bits, so the reader has to refuse the number without letting
    // it overflow into a valid stake.
    QTest::newRow("too long to be a number") << QByteArray("Bet 99999999999999999999 on 9 Win");
    QTest::newRow("words swapped") << QByteArray("Bet 100 to 9 Win");
}

void TestPracticeRules::refusesBets()
{
    QFETCH(QByteArray, text);
    QVERIFY(!parseBet(text.toStdString()).has_value());
}

void TestPracticeRules::oddsFromTheBook_data()
{
    // The odds are the payback divided by the money on the runner, less 1 for the returned stake,
    // rounded down and held between 1 and 50. With 100 of 1000 that is 850 / 100 - 1 = 7.5, so 7.
    QTest::addColumn<qint64>("onRunner");
    QTest::addColumn<qint64>("pool");
    QTest::addColumn<int>("odds");
    // The host keeps 15%: 1000 in the pool pays back 850, shared by the backers.
    QTest::newRow("one in ten of the money") << qint64(100) << qint64(1000) << 7;
    // 850 / 200 - 1 = 3.25, which gives 3.
    QTest::newRow("a fifth, rounded down") << qint64(200) << qint64(1000) << 3;
    // 850 / 600 - 1 is about 0.4, which rounds down to 0 and is lifted to 1.
    QTest::newRow("heavily backed is evens") << qint64(600) << qint64(1000) << 1;
    QTest::newRow("all the money is evens") << qint64(1000) << qint64(1000) << 1;
    // 850 / 10 - 1 = 84, cut to 50.
    QTest::newRow("long shot is capped") << qint64(10) << qint64(1000) << 50;
    // With no money on the runner there is nothing to divide by, so it gets the longest price
    // directly.
    QTest::newRow("nothing on it") << qint64(0) << qint64(1000) << 50;
}

void TestPracticeRules::oddsFromTheBook()
{
    QFETCH(qint64, onRunner);
    QFETCH(qint64, pool);
    QFETCH(int, odds);
    QCOMPARE(oddsFor(onRunner, pool), odds);
}

void TestPracticeRules::moneyShortensTheOdds()
{
    // The list is the opening money on runners 1 to 10, 1000 in all, so each starts at 7.
    Book book({100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    QCOMPARE(book.odds(3), 7);
    // The pool grows to 1400 and its payback to 1190. Runner 3 now has 500 of it, the others still
    // 100 each, so one bet moves all the prices.
    book.take(3, 400);
    QCOMPARE(book.pool(), qint64(1400));
    QCOMPARE(book.odds(3), 1);  // 1190 / 500
    QCOMPARE(book.odds(4), 10); // the others drift out: 1190 / 100
    // Runners count from 1, so 0 and 11 are the nearest numbers outside a field of ten. A stake on
    // either must not reach the pool, or it would lengthen the odds of all the runners.
    book.take(11, 1000);        // no such runner: the book is unchanged
    book.take(0, 1000);
    QCOMPARE(book.pool(), qint64(1400));
}

void TestPracticeRules::payouts_data()
{
    // back is the full sum returned, stake included, and 0 for a losing bet. Horses pay three
    // places and greyhounds two, so third position tells the breeds apart.
    QTest::addColumn<BetType>("type");
    QTest::addColumn<qint64>("stake");
    QTest::addColumn<int>("odds");
    QTest::addColumn<int>("position");
    QTest::addColumn<Breed>("breed");
    QTest::addColumn<qint64>("back");
    const Breed horses = Breed::Horses;
    const Breed dogs = Breed::Greyhounds;
    QTest::newRow("win at 7:1") << BetType::Win << qint64(100) << 7 << 1 << horses << qint64(800);
    QTest::newRow("win at evens") << BetType::Win << qint64(100) << 1 << 1 << horses << qint64(200);
    QTest::newRow("win bet, runner second") << BetType::Win << qint64(100) << 7 << 2 << horses << qint64(0);
    QTest::newRow("place at 8:1, third of horses") << BetType::Place << qint64(100) << 8 << 3 << horses << qint64(300);
    QTest::newRow("place, winner is placed") << BetType::Place << qint64(100) << 8 << 1 << horses << qint64(300);
    QTest::newRow("place, fourth of horses") << BetType::Place << qint64(100) << 8 << 4 << horses << qint64(0);
    QTest::newRow("place, second of greyhounds") << BetType::Place << qint64(100) << 8 << 2 << dogs << qint64(300);
    QTest::newRow("place, third of greyhounds") << BetType::Place << qint64(100) << 8 << 3 << dogs << qint64(0);
    QTest::newRow("place, fourth of greyhounds") << BetType::Place << qint64(100) << 8 << 4 << dogs << qint64(0);
    // The multiplication comes before the division: 10 * 7 / 4 = 17, plus the stake is 27.
    // Rounding the quarter odds first would give 7 / 4 = 1 and only 20.
    QTest::newRow("quarter odds round down") << BetType::Place << qint64(10) << 7 << 1 << horses << qint64(27);
    // The stake is laid twice, once to win and once for a place: 900 for the win and 300 for the
    // place. Placed without winning, only the 300 comes back.
    QTest::newRow("each way, winner") << BetType::EachWay << qint64(100) << 8 << 1 << horses << qint64(1200);
    QTest::newRow("each way, placed only") << BetType::EachWay << qint64(100) << 8 << 2 << dogs << qint64(300);
    QTest::newRow("each way, third of greyhounds") << BetType::EachWay << qint64(100) << 8 << 3 << dogs << qint64(0);
    // 999999 * 51, the most that a single win bet can return.
    QTest::newRow("largest stake at longest odds") << BetType::Win << qint64(999999) << 50 << 1 << horses << qint64(50999949);
}

void TestPracticeRules::payouts()
{
    QFETCH(BetType, type);
    QFETCH(qint64, stake);
    QFETCH(int, odds);
    QFETCH(int, position);
    QFETCH(Breed, breed);
    QFETCH(qint64, back);
    QCOMPARE(qint64(returns(type, stake, odds, position, breed)), back);
}

// The race card reads a runner's number up to the first "." and its name up
// to the first ":", and fills twenty slots. A field asked for (the
// WADAPI_FIELD knob) is every race's, up to a full card of twenty.
void TestPracticeRules::fieldsAreWellFormed()
{
    // 0 lets the race draw its own field of 6 to 16 runners; the other sizes are taken as asked,
    // for both breeds.
    for (const int field : {0, 1, 2, 5, 20})
    for (int number = 1; number <= 40; ++number) {
        const Race race = makeRace(99, number, field);
        QCOMPARE(race.breed, number % 2 ? Breed::Horses : Breed::Greyhounds);
        if (field)
            QCOMPARE(int(race.runners.size()), field);
        else
            QVERIFY(race.runners.size() >= 6 && race.runners.size() <= 16);
        // backing runs parallel to runners, so an index found in one is used in the other.
        QCOMPARE(race.backing.size(), race.runners.size());
        std::map<std::string, int> seen;
        for (std::size_t i = 0; i < race.runners.size(); ++i) {
            const Runner &r = race.runners[i];
            // Numbers follow the order in the list, which is what lets runner n be looked up at
            // index n - 1.
            QCOMPARE(r.number, int(i) + 1);
            // A "." or ":" inside a name would end the number or the name too early for a reader
            // of the line, and "#" marks a runner's number.
            QVERIFY2(r.name.find_first_of(".:#") == std::string::npos, r.name.c_str());
            // Names must differ within a race; the map is new for each race, so a name may come
            // back in a later one.
            QVERIFY2(++seen[r.name] == 1, r.name.c_str());
            QVERIFY(!r.form.empty());
            QVERIFY(r.form.find_first_not_of("0123") == std::string::npos);
            QVERIFY(race.backing[i] > 0);
        }
    }
}

// Over many races, form and results both rank by quality: a table turned
// upside down, or an order that ignores quality, shows here.
void TestPracticeRules::betterRunnersDoBetter()
{
    // All four are keyed by quality. They hold doubles so that the divisions at the end keep their
    // fractions.
    std::map<int, double> formPoints, runs, wins, starts;
    for (int number = 1; number <= 400; ++number) {
        const Race race = makeRace(2024, number);
        // Seeding with the race number gives the same 400 results on each run, so the statistical
        // checks below cannot pass one time and fail the next.
        Rng rng(static_cast<std::uint64_t>(number));
        const std::vector<int> order = finishingOrder(race, rng);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Sorted numbers equal to 1, 2, 3 and so on, together with the size check below, show that
        // each runner finishes exactly once.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            QCOMPARE(sorted[i], int(i) + 1);
        QCOMPARE(order.size(), race.runners.size());
        for (const Runner &r : race.runners) {
            // A first scores 3, a second 2, a third 1, and '0' nothing. The form "1032" gives 3 +
            // 0 + 1 + 2 = 6 points over 4 runs, or 1.5 a run.
            for (char c : r.form)
                formPoints[r.quality] += c == '0' ? 0 : 4 - (c - '0');
            runs[r.quality] += double(r.form.size());
            starts[r.quality] += 1;
            // The order holds runner numbers with the winner at the front; the comparison adds 1
            // or 0.
            wins[r.quality] += order.front() == r.number;
        }
    }
    // Each quality is compared with the one below it, as a rate and not a total, so a quality that
    // turns up more often gains nothing. A quality that never turned up would give 0 / 0, and a
    // comparison with that is false, so the test would fail.
    for (int q = 2; q <= 5; ++q) {
        QVERIFY2(formPoints[q] / runs[q] > formPoints[q - 1] / runs[q - 1], qPrintable(QString::number(q)));
        QVERIFY2(wins[q] / starts[q] > wins[q - 1] / starts[q - 1], qPrintable(QString::number(q)));
    }
    // The odd surprise: the hopeless do win now and then.
    QVERIFY(wins[1] > 0);
}

// The reading, odds and race rules need no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPracticeRules)
#include "tst_practice_rules.moc"
