/*
 * Checks the bet list and its written record, mostly from tables: a _data function lays out rows,
 * and the test of the same name runs once for each of them. Tests of the list start from an empty
 * BetBook and fill it through addAll, which gathers the result of each add, or through run, which
 * plays a small script of text steps. They then compare what the book reports, chiefly as text:
 * lines, totals, state words and hosts. The record is tested without a book, first as single
 * formatted lines, then as a file that two threads append to at once.
 */
#include <QTest>

#include "betting/BetBook.h"
#include "betting/BetRecord.h"

#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace card;

namespace {

using Adds = QList<QStringList>; // each: amount text, runner text, type text

// Gives a result as a word, so that a table row can list the expected results as plain strings and
// a mismatch prints readable names. A value outside the three cases gives a null string, which
// equals none of the expected words.
QString nameOf(BetBook::AddResult result)
{
    switch (result) {
    case BetBook::AddResult::Added:
        return QStringLiteral("Added");
    case BetBook::AddResult::Ignored:
        return QStringLiteral("Ignored");
    case BetBook::AddResult::Failed:
        return QStringLiteral("Failed");
    }
    return QString();
}

// Goes on after an Ignored or Failed add, so the returned list has one word for each add, in
// order. No host is passed here; tests that need one go through run.
QStringList addAll(BetBook &book, const Adds &adds)
{
    QStringList results;
    for (const QStringList &a : adds)
        results << nameOf(book.add(a.at(0), a.at(1), a.at(2)));
    return results;
}

// Runs steps on book: "host TEXT" for the host field's text from then on
// (empty at first), "add AMOUNT RUNNER TYPE", "select ROW", "delete",
// "clear", "sending LINE" for a send that begins with that line, or
// "LINE = sent|unanswered|not sent" for a try at that line as the list
// holds it now, to Tote.
void run(BetBook &book, const QStringList &steps)
{
    // One fixed time serves every try, so no outcome depends on the clock.
    const QDateTime at(QDate(2026, 5, 1), QTime(20, 15));
    QString host;
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        if (step.startsWith(QLatin1String("host "))) {
            // Takes everything after the five characters of "host ", blanks included: "host  Tote
            // " leaves " Tote ", which lets a row test that the book trims the name.
            host = step.mid(5);
        } else if (words[0] == QLatin1String("sending")) {
            book.markBeingSent({words.mid(1).join(u' ')});
        } else if (words[0] == QLatin1String("add")) {
            // The type is joined again from all remaining words, since the split on spaces cut it
            // up: "add 15 4 Each Way" gives amount 15, runner 4 and type "Each Way".
            book.add(words[1], words[2], words.mid(3).join(u' '), host);
        } else if (words[0] == QLatin1String("select")) {
            book.select(words[1].toInt());
        } else if (step == QLatin1String("delete")) {
            book.deleteSelected();
        } else if (step == QLatin1String("clear")) {
            book.clear();
        } else {
            // Whatever matched no command above is taken as a try and must hold " = ". "Bet 20 on
            // 2 Win = not sent" splits into the line and "not sent"; a word other than "sent" or
            // "unanswered" counts as NotSent.
            const QStringList tried = step.split(QStringLiteral(" = "));
            const BetState state = tried[1] == QLatin1String("sent")           ? BetState::Sent
                                   : tried[1] == QLatin1String("unanswered") ? BetState::Unanswered
                                                                               : BetState::NotSent;
            // The position found among the lines is used for the bets, which relies on lines() and
            // bets() running in the same order; betsAsValues checks that they do.
            const qsizetype at_ = book.lines().indexOf(tried[0]);
            // A line the list does not hold, such as a misspelt step, fails the test here instead
            // of indexing the bets with -1. The macro returns from run only, so the later steps
            // are skipped.
            QVERIFY2(at_ >= 0, qPrintable(tried[0]));
            book.recordTry(book.bets()[at_], state, QStringLiteral("Tote"), at);
        }
    }
}

} // namespace

// Qt Test finds the tests through the private slots and pairs each with the slot of the same name
// plus _data, so both names must change together. Slots without such a partner run once. No test
// leaves anything for another, so each can be run alone.
class TestBetBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void add_data();
    void add();
    void tries_data();
    void tries();
    void deleteSelected_data();
    void deleteSelected();
    void clearKeepsIndex();
    void betsAsValues();
    void hosts_data();
    void hosts();
    void recordLine_data();
    void recordLine();
    void twoWritersKeepWholeLines();
};

// Columns are fetched by name and type in add(), so both must agree there. The expected totals
// carry the leading space of number text; only a total that was never recalculated is the bare
// "0".
void TestBetBook::add_data()
{
    QTest::addColumn<Adds>("adds");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("total");

    const QStringList added{"Added"};
    const QStringList twoAdded{"Added", "Added"};

    QTest::newRow("win into empty list")
        << Adds{{"100", "9", "Win"}} << added << QStringList{"Bet 100 on 9 Win"} << " 100";
    // "Each Way" in exactly this spelling becomes two bets of the full amount, so 100 makes a
    // Place and a Win line and a total of 200. The Place line comes first because the list is
    // sorted.
    QTest::newRow("each way splits, runner read past spaces")
        << Adds{{"100", " 3", "Each Way"}} << added
        << QStringList{"Bet 100 on 3 Place", "Bet 100 on 3 Win"} << " 200";
    QTest::newRow("fractional runner in number text")
        << Adds{{"100", "2.5", "Win"}} << added << QStringList{"Bet 100 on 2.5 Win"} << " 100";
    QTest::newRow("typed type kept as it stands")
        << Adds{{"100", "4", "Forecast"}} << added << QStringList{"Bet 100 on 4 Forecast"} << " 100";

    // The total rule holds for a single line as for many.
    QTest::newRow("typed each way counts twice alone")
        << Adds{{"100", "9", "Each way"}} << added << QStringList{"Bet 100 on 9 Each way"} << " 200";
    // With a small w the type is not split but stays one line, and its stake still counts twice:
    // 50 + 2 x 100 = 250.
    QTest::newRow("typed each way counts twice with others")
        << Adds{{"50", "1", "Win"}, {"100", "9", "Each way"}} << twoAdded
        << QStringList{"Bet 100 on 9 Each way", "Bet 50 on 1 Win"} << " 250";

    // Text order compares character by character, so "Bet 100" stands before "Bet 50" because '1'
    // is below '5', though the amount is larger.
    QTest::newRow("sorted as text")
        << Adds{{"50", "9", "Win"}, {"100", "9", "Place"}} << twoAdded
        << QStringList{"Bet 100 on 9 Place", "Bet 50 on 9 Win"} << " 150";
    // With case counted, 'W' would sort before 'p' and the Win line would come first; this row
    // fails if the comparison becomes case-sensitive.
    QTest::newRow("sorted with case ignored")
        << Adds{{"100", "1", "Win"}, {"100", "1", "place"}} << twoAdded
        << QStringList{"Bet 100 on 1 place", "Bet 100 on 1 Win"} << " 200";

    // A second bet on the same runner and type replaces the first.
    QTest::newRow("raised stake replaces the old")
        << Adds{{"50", "9", "Win"}, {"100", "9", "Win"}} << twoAdded
        << QStringList{"Bet 100 on 9 Win"} << " 100";
    QTest::newRow("lowered stake replaces the old")
        << Adds{{"100", "9", "Win"}, {"50", "9", "Win"}} << twoAdded
        << QStringList{"Bet 50 on 9 Win"} << " 50";
    // Both halves of the split are new and the old Win of 50 goes, so the total is 200 and not
    // 250.
    QTest::newRow("each way replaces a win")
        << Adds{{"50", "3", "Win"}, {"100", "3", "Each Way"}} << twoAdded
        << QStringList{"Bet 100 on 3 Place", "Bet 100 on 3 Win"} << " 200";
    // Replacement goes by runner and type together: the Place of 100 stays, the Win drops from 100
    // to 20, and the total is 120.
    QTest::newRow("win replaces only the win of an each way")
        << Adds{{"100", "3", "Each Way"}, {"20", "3", "Win"}} << twoAdded
        << QStringList{"Bet 100 on 3 Place", "Bet 20 on 3 Win"} << " 120";
    // Runners are matched as numbers, so "9.0" and "9" are the same one and the line shows 9.
    QTest::newRow("same runner written differently")
        << Adds{{"50", "9", "Win"}, {"100", "9.0", "Win"}} << twoAdded
        << QStringList{"Bet 100 on 9 Win"} << " 100";
    QTest::newRow("runner 3 and 13 are different")
        << Adds{{"100", "3", "Win"}, {"50", "13", "Win"}} << twoAdded
        << QStringList{"Bet 100 on 3 Win", "Bet 50 on 13 Win"} << " 150";
    // The type is matched with its case, unlike the sorting, so "Win" and "win" stand side by side
    // and both stakes count.
    QTest::newRow("type in other case is another bet")
        << Adds{{"100", "9", "Win"}, {"50", "9", "win"}} << twoAdded
        << QStringList{"Bet 100 on 9 Win", "Bet 50 on 9 win"} << " 150";
    // Lines equal but for letter case stay in the order they were added.
    QTest::newRow("equal lines keep their order")
        << Adds{{"100", "9", "win"}, {"100", "9", "Win"}} << twoAdded
        << QStringList{"Bet 100 on 9 win", "Bet 100 on 9 Win"} << " 200";
    QTest::newRow("runners sorted as text, 13 before 3")
        << Adds{{"10", "3", "Win"}, {"10", "13", "Win"}} << twoAdded
        << QStringList{"Bet 10 on 13 Win", "Bet 10 on 3 Win"} << " 20";

    // Number text keeps 15 digits: the line shows the figure the host reads,
    // and the book goes by that figure, not the one typed.
    QTest::newRow("total of the amounts as the lines show them")
        << Adds{{"1.000000000000004", "1", "Win"}, {"1.000000000000004", "2", "Win"}} << twoAdded
        << QStringList{"Bet 1 on 1 Win", "Bet 1 on 2 Win"} << " 2";
    // In 15 digits 9.000000000000004 becomes 9, so it must meet the existing bet on 9. Matching on
    // the typed figure would leave two lines that both read as runner 9.
    QTest::newRow("runner that shows as 9 replaces the bet on 9")
        << Adds{{"50", "9", "Win"}, {"100", "9.000000000000004", "Win"}} << twoAdded
        << QStringList{"Bet 100 on 9 Win"} << " 100";
    // The total doubles the shown 1.23456789012346E+18, which ends in ...692. Doubling the typed
    // figure would end in ...691, so this row tells the two apart.
    QTest::newRow("long amount shown in 15 digits")
        << Adds{{"1234567890123456789", "1", "Each way"}} << added
        << QStringList{"Bet 1.23456789012346E+18 on 1 Each way"} << " 2.46913578024692E+18";

    // Both ends of the runner range are accepted; the rows below step just outside it.
    QTest::newRow("runner 1 and 20 accepted")
        << Adds{{"10", "1", "Win"}, {"10", "20", "Win"}} << twoAdded
        << QStringList{"Bet 10 on 1 Win", "Bet 10 on 20 Win"} << " 20";
    // Ignored adds leave even the start total "0" untouched.
    QTest::newRow("runner 21 ignored") << Adds{{"100", "21", "Win"}} << QStringList{"Ignored"}
                                       << QStringList{} << "0";
    // The limit applies to the number as it stands. Rounded to the nearest whole number, ties to
    // even, 20.5 would become 20 and pass.
    QTest::newRow("runner just over 20 ignored") << Adds{{"100", "20.5", "Win"}}
                                                 << QStringList{"Ignored"} << QStringList{} << "0";
    QTest::newRow("runner 0 ignored") << Adds{{"100", "0", "Win"}} << QStringList{"Ignored"}
                                      << QStringList{} << "0";
    // Empty text reads as the number 0, so it is ignored like runner 0 and is not a failure. The
    // empty amount below goes the same way.
    QTest::newRow("empty runner ignored") << Adds{{"100", "", "Win"}} << QStringList{"Ignored"}
                                          << QStringList{} << "0";
    QTest::newRow("amount 0 ignored") << Adds{{"0", "9", "Win"}} << QStringList{"Ignored"}
                                      << QStringList{} << "0";
    QTest::newRow("empty amount ignored") << Adds{{"", "9", "Win"}} << QStringList{"Ignored"}
                                          << QStringList{} << "0";
    QTest::newRow("amount under 1 ignored") << Adds{{"0.5", "9", "Win"}} << QStringList{"Ignored"}
                                            << QStringList{} << "0";

    // Failures leave what was added before, lines and total alike.
    QTest::newRow("amount too large to read")
        << Adds{{"100", "9", "Win"}, {"1E400", "3", "Win"}} << QStringList{"Added", "Failed"}
        << QStringList{"Bet 100 on 9 Win"} << " 100";
    // Failed, not Ignored: a figure beyond a double cannot be read at all, and that is told before
    // its being out of the runner range matters.
    QTest::newRow("runner too large to read")
        << Adds{{"100", "9", "Win"}, {"100", "-1E400", "Win"}} << QStringList{"Added", "Failed"}
        << QStringList{"Bet 100 on 9 Win"} << " 100";
    // This amount is the largest double and can be read, but its 15 digits round up to
    // 1.79769313486232E+308, which is beyond that largest number. The line would show a figure
    // nobody could read back, so the add fails.
    QTest::newRow("amount that prints beyond the largest number")
        << Adds{{"100", "9", "Win"}, {"1.7976931348623157E308", "3", "Win"}}
        << QStringList{"Added", "Failed"} << QStringList{"Bet 100 on 9 Win"} << " 100";
    // Each stake fits a double, but their sum of 2E308 does not. The second add must fail as a
    // whole, leaving the first line and its total.
    QTest::newRow("total beyond the largest number")
        << Adds{{"1E308", "1", "Win"}, {"1E308", "2", "Win"}} << QStringList{"Added", "Failed"}
        << QStringList{"Bet 1E+308 on 1 Win"} << " 1E+308";
}

void TestBetBook::add()
{
    QFETCH(Adds, adds);
    QFETCH(QStringList, results);
    QFETCH(QStringList, lines);
    QFETCH(QString, total);

    BetBook book;
    QCOMPARE(addAll(book, adds), results);
    QCOMPARE(book.lines(), lines);
    QCOMPARE(book.totalText(), total);
    // Adding selects nothing, whether the add succeeds, is ignored or fails.
    QCOMPARE(book.selectedIndex(), -1);
}

// Every row starts from the three lines named below, worth 100 + 100 + 2 x 50 = 300. The index is
// selected once and deleteSelected then called the given number of times.
void TestBetBook::deleteSelected_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("total");

    const QString place3 = "Bet 100 on 3 Place", win3 = "Bet 100 on 3 Win",
                  eachWay9 = "Bet 50 on 9 Each way";

    // An index that points at no line, -1 here and 3 in the next row, makes the delete do nothing.
    QTest::newRow("never clicked") << -1 << 1 << QStringList{place3, win3, eachWay9} << " 300";
    QTest::newRow("past the end") << 3 << 1 << QStringList{place3, win3, eachWay9} << " 300";
    QTest::newRow("first line") << 0 << 1 << QStringList{win3, eachWay9} << " 200";
    QTest::newRow("typed each way still counts twice") << 1 << 1 << QStringList{place3, eachWay9}
                                                       << " 200";
    // The index stays at 0, so the first delete takes the Place line and the second the Win line
    // that moved up. The typed each way is left, counting 2 x 50 = 100.
    QTest::newRow("second delete takes the line moved up") << 0 << 2 << QStringList{eachWay9}
                                                           << " 100";
    // Once the last line is gone, index 2 lies past the end, so the second delete changes nothing
    // and the total stays 200.
    QTest::newRow("last line, then nothing there") << 2 << 2 << QStringList{place3, win3} << " 200";
    // Deleting the last bet writes the total anew as " 0", with the space of number text, whereas
    // clear puts back the bare "0" that a new book has.
    QTest::newRow("every line") << 0 << 3 << QStringList{} << " 0";
}

void TestBetBook::deleteSelected()
{
    QFETCH(int, index);
    QFETCH(int, deletes);
    QFETCH(QStringList, lines);
    QFETCH(QString, total);

    BetBook book;
    addAll(book, {{"100", "3", "Each Way"}, {"50", "9", "Each way"}});
    book.select(index);
    for (int i = 0; i < deletes; ++i)
        book.deleteSelected();
    QCOMPARE(book.lines(), lines);
    QCOMPARE(book.totalText(), total);
    // The index is left as selected even when the list has become too short for it.
    QCOMPARE(book.selectedIndex(), index);
}

void TestBetBook::clearKeepsIndex()
{
    BetBook book;
    addAll(book, {{"100", "3", "Each Way"}, {"50", "9", "Win"}});
    book.select(1);
    book.clear();
    QCOMPARE(book.lines(), QStringList());
    QCOMPARE(book.totalText(), QStringLiteral("0"));
    QCOMPARE(book.selectedIndex(), 1);

    // The kept index now points at whatever line comes to stand there.
    addAll(book, {{"20", "5", "Win"}, {"10", "5", "Place"}});
    // The sorted list is "Bet 10 on 5 Place", then "Bet 20 on 5 Win". Index 1, kept from before
    // the clear, therefore takes the Win of 20 and leaves 10.
    book.deleteSelected();
    QCOMPARE(book.lines(), QStringList{"Bet 10 on 5 Place"});
    QCOMPARE(book.totalText(), QStringLiteral(" 10"));
}

// Checks the bets as numbers and types beside the lines made from them, since callers may use
// either and rely on the same position meaning the same bet.
void TestBetBook::betsAsValues()
{
    BetBook book;
    addAll(book, {{"100", " 3", "Each Way"}, {"1.000000000000004", "2.5", "Each way"}});
    const QList<Bet> &bets = book.bets();
    // Comes before the loop because the loop reads three entries without checking the size again.
    QCOMPARE(int(bets.size()), 3);
    // The bet added last stands first: "Bet 1 on" sorts before "Bet 100" because a space is below
    // '0'. Its amount is exactly 1, not the 1.000000000000004 typed.
    const QList<double> amounts{1, 100, 100}; // the first as its line shows it
    const QList<double> runners{2.5, 3, 3};
    const QStringList types{"Each way", "Place", "Win"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(bets[i].amount, amounts[i]);
        QCOMPARE(bets[i].runner, runners[i]);
        QCOMPARE(bets[i].type, types[i]);
        QCOMPARE(betLine(bets[i]), book.lines()[i]);
    }
    QCOMPARE(book.lines(),
             (QStringList{"Bet 1 on 2.5 Each way", "Bet 100 on 3 Place", "Bet 100 on 3 Win"}));
}

// Each row plays its steps and then states the whole outcome, so a change to one rule shows up in
// the states, the send plan, the held lines or the two sums.
void TestBetBook::tries_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("states");     // each line's state word, in list order
    QTest::addColumn<QStringList>("toSend");     // what Send sends without asking
    QTest::addColumn<QStringList>("unanswered"); // what Send asks about
    QTest::addColumn<bool>("allSent");
    QTest::addColumn<QStringList>("held");       // replaced by the last add while the host may hold it
    QTest::addColumn<QString>("sent");           // the stakes the host was sent
    QTest::addColumn<QString>("unansweredSum");

    const QStringList three{"add 10 1 Win", "add 20 2 Win", "add 30 3 Win"};
    QTest::newRow("nothing tried: all go")
        << three << QStringList{"waiting", "waiting", "waiting"}
        << QStringList{"Bet 10 on 1 Win", "Bet 20 on 2 Win", "Bet 30 on 3 Win"} << QStringList() << false
        << QStringList() << "0" << "0";
    QTest::newRow("all sent: nothing goes without asking")
        << three + QStringList{"Bet 10 on 1 Win = sent", "Bet 20 on 2 Win = sent", "Bet 30 on 3 Win = sent"}
        << QStringList{"sent", "sent", "sent"} << QStringList() << QStringList() << true << QStringList()
        << "60" << "0";
    // A try that ended not sent leaves the line free to go again without a question and adds to
    // neither sum: 10 + 20 = 30.
    QTest::newRow("last stayed busy: only it goes")
        << three + QStringList{"Bet 10 on 1 Win = sent", "Bet 20 on 2 Win = sent", "Bet 30 on 3 Win = not sent"}
        << QStringList{"sent", "sent", "not sent"} << QStringList{"Bet 30 on 3 Win"} << QStringList() << false
        << QStringList() << "30" << "0";
    // An unanswered line is kept out of toSend, because the host may already have it and sending
    // again could place the bet twice.
    QTest::newRow("unanswered: asked about, counted apart")
        << three + QStringList{"Bet 10 on 1 Win = sent", "Bet 20 on 2 Win = unanswered"}
        << QStringList{"sent", "unanswered", "waiting"} << QStringList{"Bet 30 on 3 Win"}
        << QStringList{"Bet 20 on 2 Win"} << false << QStringList() << "10" << "20";
    // The state follows the latest try, but the sums add up over tries: the first adds 20 to the
    // unanswered sum, the second 20 to the sent sum, and neither takes the other back.
    QTest::newRow("unanswered sent again when the player said so: both tries count")
        << three + QStringList{"Bet 20 on 2 Win = unanswered", "Bet 20 on 2 Win = sent"}
        << QStringList{"waiting", "sent", "waiting"} << QStringList{"Bet 10 on 1 Win", "Bet 30 on 3 Win"}
        << QStringList() << false << QStringList() << "20" << "20";
    // The sent sum stays at 20, the stake that went out, although the list now holds 25. The new
    // line starts as waiting, without the state of the one it replaced.
    QTest::newRow("a changed stake over a sent line: a new waiting line, the host holds the old")
        << three + QStringList{"Bet 20 on 2 Win = sent", "add 25 2 Win"}
        << QStringList{"waiting", "waiting", "waiting"}
        << QStringList{"Bet 10 on 1 Win", "Bet 25 on 2 Win", "Bet 30 on 3 Win"} << QStringList() << false
        << QStringList{"Bet 20 on 2 Win"} << "20" << "0";
    // One add replaces two lines here, and both may be with the host, so both are reported. Their
    // stakes stay in separate sums, 10 sent and 10 unanswered.
    QTest::newRow("each way over a sent win and an unanswered place: both told")
        << QStringList{"add 10 4 Win", "add 10 4 Place", "Bet 10 on 4 Win = sent", "Bet 10 on 4 Place = unanswered",
                       "add 15 4 Each Way"}
        << QStringList{"waiting", "waiting"} << QStringList{"Bet 15 on 4 Place", "Bet 15 on 4 Win"} << QStringList()
        << false << QStringList{"Bet 10 on 4 Win", "Bet 10 on 4 Place"} << "10" << "10";
    // Marking a line as being sent counts in no sum, as no try has ended yet, but it is enough for
    // a replaced line to be reported as held.
    QTest::newRow("a changed stake over a line being sent: the host may hold the old")
        << three + QStringList{"sending Bet 20 on 2 Win", "add 25 2 Win"}
        << QStringList{"waiting", "waiting", "waiting"}
        << QStringList{"Bet 10 on 1 Win", "Bet 25 on 2 Win", "Bet 30 on 3 Win"} << QStringList() << false
        << QStringList{"Bet 20 on 2 Win"} << "0" << "0";
    // The recorded outcome ends the being-sent mark. Were the mark to outlive it, the replaced
    // line would still be reported as held.
    QTest::newRow("a changed stake over a line whose try has ended not sent: nothing held")
        << three + QStringList{"sending Bet 20 on 2 Win", "Bet 20 on 2 Win = not sent", "add 25 2 Win"}
        << QStringList{"waiting", "waiting", "waiting"}
        << QStringList{"Bet 10 on 1 Win", "Bet 25 on 2 Win", "Bet 30 on 3 Win"} << QStringList() << false
        << QStringList() << "0" << "0";
    QTest::newRow("a changed stake over a waiting line: nothing held")
        << three + QStringList{"add 25 2 Win"} << QStringList{"waiting", "waiting", "waiting"}
        << QStringList{"Bet 10 on 1 Win", "Bet 25 on 2 Win", "Bet 30 on 3 Win"} << QStringList() << false
        << QStringList() << "0" << "0";
    // Both sums belong to the book and not to its lines, so 10 + 20 = 30 outlives them. An empty
    // list is not allSent, and removed lines are not reported as replaced.
    QTest::newRow("delete and clear leave what the host was sent")
        << three + QStringList{"Bet 10 on 1 Win = sent", "Bet 20 on 2 Win = sent", "select 0", "delete", "clear"}
        << QStringList() << QStringList() << QStringList() << false << QStringList() << "30" << "0";
    QTest::newRow("a type with Each counts twice, as in the total")
        << QStringList{"add 10 5 Each", "Bet 10 on 5 Each = sent"} << QStringList{"sent"} << QStringList()
        << QStringList() << true << QStringList() << "20" << "0";
}

// What became of each bet decides what Send sends; the sums follow every
// try, whatever the list holds now.
void TestBetBook::tries()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, states);
    QFETCH(QStringList, toSend);
    QFETCH(QStringList, unanswered);
    QFETCH(bool, allSent);
    QFETCH(QStringList, held);
    QFETCH(QString, sent);
    QFETCH(QString, unansweredSum);

    BetBook book;
    run(book, steps);
    QStringList seen;
    for (const Bet &bet : book.bets())
        seen << betStateWord(bet.state);
    QCOMPARE(seen, states);
    const SendPlan plan = book.sendPlan();
    QCOMPARE(plan.toSend, toSend);
    QCOMPARE(plan.unanswered, unanswered);
    QCOMPARE(plan.allSent, allSent);
    QCOMPARE(book.replacedHeldLines(), held);
    // Both sums are trimmed, so the rows can give bare figures; the leading space is not tested
    // here.
    QCOMPARE(book.sentTotalText().trimmed(), sent);
    QCOMPARE(book.unansweredTotalText().trimmed(), unansweredSum);
}

// In these rows each try goes to Tote, the host fixed in run, while the question is put for Bob.
// That keeps the host a bet was made for, the host tried and the host asked about apart.
void TestBetBook::hosts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("madeFor");    // each line's host, in list order
    QTest::addColumn<QStringList>("askedForBob"); // what sending all to Bob asks about

    const QString win = QStringLiteral("Bet 10 on 1 Win");
    QTest::newRow("made for the host shown, trimmed")
        << QStringList{"host  Tote ", "add 10 1 Win"} << QStringList{"Tote"} << QStringList{win};
    QTest::newRow("made for Bob: no question")
        << QStringList{"host Bob", "add 10 1 Win"} << QStringList{"Bob"} << QStringList();
    QTest::newRow("made with no host known: goes anywhere")
        << QStringList{"add 10 1 Win"} << QStringList{""} << QStringList();
    // An empty host matches any, until a try gives the bet one: it then belongs to Tote, and
    // sending it to Bob needs a question.
    QTest::newRow("made with no host known: bound by its first try, even one not sent")
        << QStringList{"add 10 1 Win", win + " = not sent"} << QStringList{"Tote"} << QStringList{win};
    // The try went to Tote but was not sent, so a bet that already names Ann keeps her.
    QTest::newRow("a try that did not go keeps the host it was made for")
        << QStringList{"host Ann", "add 10 1 Win", win + " = not sent"} << QStringList{"Ann"} << QStringList{win};
    // Unanswered is treated like taken, since Tote may hold the bet: its host changes from Bob to
    // Tote.
    QTest::newRow("a host that took it holds it")
        << QStringList{"host Bob", "add 10 1 Win", win + " = unanswered"} << QStringList{"Tote"}
        << QStringList{win};
    // The replacing bet takes the host of its own add, Bob, while the bet on runner 2 keeps Tote.
    // Sorted, "Bet 10 on 2 Win" comes before "Bet 20 on 1 Win", hence Tote before Bob.
    QTest::newRow("a new stake is made for the host shown now")
        << QStringList{"host Tote", "add 10 1 Win", "add 10 2 Win", "host Bob", "add 20 1 Win"}
        << QStringList{"Tote", "Bob"} << QStringList{"Bet 10 on 2 Win"};
}

void TestBetBook::hosts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, madeFor);
    QFETCH(QStringList, askedForBob);
    BetBook book;
    run(book, steps);
    QStringList seen;
    for (const Bet &bet : book.bets())
        seen << bet.madeFor;
    QCOMPARE(seen, madeFor);
    QStringList asked;
    // The blanks around Bob check that the name asked about is trimmed too; compared as it stands,
    // it would differ from the stored "Bob".
    for (const Bet &bet : book.madeForOtherHost(book.lines(), QStringLiteral(" Bob ")))
        asked << betLine(bet);
    QCOMPARE(asked, askedForBob);
}

void TestBetBook::recordLine_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("state"); // the state's word
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("recorded"); // after the time and its tab

    const QString win = QStringLiteral("Bet 100 on 9 Win");
    QTest::newRow("clean delivery") << "Tote" << win << "sent" << "0" << "Tote\tBet 100 on 9 Win\tsent";
    // A status other than "0" takes the place of the state word in the last field, so the value is
    // not lost.
    QTest::newRow("another status: its value")
        << "Tote" << win << "sent" << "6.5" << "Tote\tBet 100 on 9 Win\tstatus 6.5";
    QTest::newRow("no word") << "Tote" << win << "unanswered" << "" << "Tote\tBet 100 on 9 Win\tunanswered";
    QTest::newRow("not sent") << "Tote" << win << "not sent" << "" << "Tote\tBet 100 on 9 Win\tnot sent";
    // Tabs and line breaks would split the record, so they are written as a backslash and a
    // letter. A typed backslash is doubled, which keeps it distinct from those.
    QTest::newRow("a typed type with a tab, line breaks and a backslash")
        << "Tote" << "Bet 100 on 9 Win\tor\r\nPlace \\ 2" << "sent" << "0"
        << "Tote\tBet 100 on 9 Win\\tor\\r\\nPlace \\\\ 2\tsent";
    QTest::newRow("a host with a tab") << "To\tte" << win << "sent" << "0" << "To\\tte\tBet 100 on 9 Win\tsent";
}

// Each try is one line of four fields, whatever was typed.
void TestBetBook::recordLine()
{
    QFETCH(QString, host);
    QFETCH(QString, line);
    QFETCH(QString, state);
    QFETCH(QString, status);
    QFETCH(QString, recorded);
    BetState betState = BetState::Waiting;
    // Finds the state through betStateWord itself, so the words are not listed a second time here.
    // A word that matches none of the three leaves Waiting.
    for (BetState s : {BetState::Sent, BetState::Unanswered, BetState::NotSent}) {
        if (betStateWord(s) == state)
            betState = s;
    }
    const QString written =
        betRecordLine(QDateTime(QDate(2026, 5, 1), QTime(20, 15, 7)), host, line, betState, status);
    QCOMPARE(written, QStringLiteral("2026-05-01 20:15:07\t") + recorded);
    // Time, host, line and outcome are parted by exactly three tabs, so a tab left unescaped in
    // the host or type would give a fifth field.
    QCOMPARE(written.split(u'\t').size(), 4);
    QVERIFY(!written.contains(u'\n') && !written.contains(u'\r'));
}

// Two cards appending to one record at once: every line lands whole at the
// end, none over another.
void TestBetBook::twoWritersKeepWholeLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int kLines = 2000;
    const QDateTime at(QDate(2026, 5, 1), QTime(20, 15));
    // Each thread sets only its own element, and both are read after the join, so no lock is
    // needed. A check macro inside the lambda would only return from the lambda.
    bool failed[2] = {false, false};
    auto write = [&](int writer) {
        // Each writer opens its own BetRecord on the shared folder, so the two have no object in
        // common that could keep their writes apart.
        BetRecord record{QDir(dir.path())};
        for (int i = 0; i < kLines; ++i) {
            // The line carries its own proof: "Bet 5 on 2 Win" is the fifth line of writer 1.
            const QString line = QStringLiteral("Bet %1 on %2 Win").arg(i + 1).arg(writer + 1);
            failed[writer] |= !record.append(at, QStringLiteral("Tote"), line, BetState::Sent, QStringLiteral("0"));
        }
    };
    std::thread other(write, 1);
    write(0);
    // The join comes before any check, since a failing check returns from the test and destroying
    // a thread not yet joined ends the program.
    other.join();
    QVERIFY(!failed[0] && !failed[1]);

    QFile file(BetRecord(QDir(dir.path())).path());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Reading as text turns any CR LF into a line feed, and skipping empty parts drops the piece
    // after the last line's end.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2 * kLines);
    int next[2] = {1, 1}; // each writer's lines in its own order
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        QCOMPARE(fields.size(), 4);
        const QStringList words = fields[2].split(u' ');
        QCOMPARE(words.size(), 5);
        // Text that is not a number reads as 0 and gives -1, which the next check stops before it
        // can index next.
        const int writer = words[3].toInt() - 1;
        QVERIFY(writer == 0 || writer == 1);
        // A writer's numbers must run 1, 2, 3 without a gap. Together with the count of 4000, this
        // shows that no line was lost, doubled or put out of order.
        QCOMPARE(words[1].toInt(), next[writer]++);
    }
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBetBook)
#include "tst_betbook.moc"
