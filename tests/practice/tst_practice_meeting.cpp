// The practice meeting as the race card sees it: the host's lines, replies
// to bets, results paid at the starting price, and the evening's clock.
#include <QRegularExpression>
#include <QTest>

#include "practice/Meeting.h"
#include "practice/PracticeLink.h"

#include <algorithm>
#include <set>

using namespace practice;

namespace {

// The markers written out here, not taken from the library, so that a
// wrong byte in the library's copy shows.
const QByteArray kBanner("\xA5\xA5\xA5\xA0"
                         "Corvenna Rac\xA1"
                         "ng\xA0\xA5\xA5\xA5");
// A \x escape takes in all the hex digits that follow it, so a literal is broken after one: in the
// banner, \xA0 followed directly by the C of the next word would read as a single escape. The
// letters after the escapes here, s and n, are not hex digits, so these breaks only keep the same
// layout.
const QByteArray kExperts("Here \xA1"
                          "s what our experts have to say about the runners \xA1"
                          "n th\xA1"
                          "s race.");
// The spaces at both ends belong to the line, so after "Tote: " the chat text holds two spaces
// before the stars.
const QByteArray kReady(" *** I am now ready to accept your bets *** ");
// One Latin-1 byte, not the two bytes of UTF-8. The chat text is compared as bytes, or turned into
// a QString with fromLatin1 so that this byte becomes U+00A0.
const QByteArray kNbsp("\xA0");

// Expects text in which each line ends in CR LF. Empty text gives an empty list, because split()
// still returns one empty piece and removeLast() takes it away.
QList<QByteArray> linesOf(const std::string &text)
{
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece after the last LF.
    QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
    lines.removeLast(); // after the final line's CR LF
    for (QByteArray &line : lines)
        line.chop(1);   // the CR
    return lines;
}

// The lines a step added, in a window large enough never to scroll.
template <class Step>
QList<QByteArray> added(const Meeting &m, Step step)
{
    const qsizetype before = linesOf(m.chatText()).size();
    step();
    return linesOf(m.chatText()).mid(before);
}

// Returns what follows the prefix. The result is empty both when the prefix is missing and when
// nothing comes after it, so callers that test isEmpty() treat a bare prefix as no match.
QByteArray after(const QByteArray &line, const QByteArray &prefix)
{
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a _data slot of the same name
// exists. The tests share no state: each builds its own Meeting with a fixed seed. They rely on a
// two-step rhythm of nextStage(): the first call lists a race and ends with betting open, the
// second closes betting, runs the race and settles the bets.
class TestPracticeMeeting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardFollowsHostConventions_data();
    void cardFollowsHostConventions();
    void answersBets_data();
    void answersBets();
    void paysAtStartingPrice_data();
    void paysAtStartingPrice();
    void heavyBackingShortensStartingPrice();
    void sameSeedSameEvening();
    void windowKeepsLastLines();
    void paceRevealsListingOverTime();
};

void TestPracticeMeeting::cardFollowsHostConventions_data()
{
    // A race takes two stages, so 0, 2 and 4 stages beforehand lead to the listings of races 1, 2
    // and 3. Odd races are for horses and even ones for greyhounds, which decides the word before
    // the runner's number.
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("stagesBefore");
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("first race, horses") << QByteArray("Tote") << 0 << QByteArray("Horse #");
    QTest::newRow("second race, greyhounds") << QByteArray("Tote") << 2 << QByteArray("Runner #");
    QTest::newRow("third race, horses again") << QByteArray("Tote") << 4 << QByteArray("Horse #");
    QTest::newRow("host of another name") << QByteArray("Bookie Bob") << 0 << QByteArray("Horse #");
}

// Plays up to the wanted race, takes only the lines its listing stage adds, and walks them as a
// small state machine: an optional background line, the runner's own line, then its form, with the
// runners numbered from 1 without gaps.
void TestPracticeMeeting::cardFollowsHostConventions()
{
    QFETCH(QByteArray, host);
    QFETCH(int, stagesBefore);
    QFETCH(QByteArray, kind);
    Meeting m(host.toStdString(), 5, 1000);
    for (int i = 0; i < stagesBefore; ++i)
        m.nextStage();
    const QList<QByteArray> lines = added(m, [&] { m.nextStage(); });

    // With each CR LF pair removed, no lone CR or LF may remain. replace() works in place, hence
    // the fresh copy for each check.
    const QByteArray raw = QByteArray::fromStdString(m.chatText());
    QVERIFY(raw.endsWith("\r\n"));
    QVERIFY(!QByteArray(raw).replace("\r\n", "").contains('\r'));
    QVERIFY(!QByteArray(raw).replace("\r\n", "").contains('\n'));

    const QByteArray says = host + ": ";
    // indexOf() on the list looks for a whole line that is equal, not for a part of one, and gives
    // -1 if there is none. The banner is therefore checked against 0 before the experts line is
    // compared with it.
    const qsizetype banner = lines.indexOf(says + kBanner);
    const qsizetype experts = lines.indexOf(says + kExperts);
    QVERIFY(banner >= 0);
    QVERIFY(experts > banner);
    QCOMPARE(lines.last(), says + kReady); // the stage ends on the ready call

    // Captures the number up to the first "." and the name up to the first ":", and wants some
    // text after that. The fixed part is escaped so that nothing in the host's name can act as a
    // pattern.
    const QRegularExpression runnerLine(
        "^" + QRegularExpression::escape(QString::fromLatin1(says + kNbsp + kind)) + R"((\d+)\. ([^:]+): \S)");
    const QRegularExpression form(R"(^[0123]+$)");
    // The number the next runner must have. It moves on only when a form line completes the
    // current runner, so a skipped or repeated number fails.
    int next = 1;
    bool listed = false; // the current runner's own line is out, its form not yet
    // Starts below the experts line and stops short of the ready call, which was checked above.
    for (qsizetype i = experts + 1; i < lines.size() - 1; ++i) {
        const QByteArray &line = lines[i];
        const QString text = QString::fromLatin1(line);
        // The race card keeps the host's lines with a no-break space: only
        // the lines about runners may carry one, right after ": ".
        if (line.startsWith(host) && line.contains(kNbsp))
            QVERIFY2(line.startsWith(says + kNbsp), line.constData());
        // A line that names a runner this way but lacks the no-break space, the full stop or the
        // colon would be passed over by the branches below, so it is refused here.
        if (line.contains("Horse #") || line.contains("Runner #"))
            QVERIFY2(runnerLine.match(text).hasMatch(), line.constData());

        // Checked when it is there, but not required. It has to come before its runner's own line,
        // while no runner is waiting for a form. Extra text after the number makes toInt() give 0,
        // which fails the comparison.
        if (const QByteArray n = after(line, says + "Background for Horse Number "); !n.isEmpty()) {
            QVERIFY(!listed);
            QCOMPARE(n.toInt(), next);
        } else if (const auto match = runnerLine.match(text); match.hasMatch()) {
            QVERIFY(!listed);
            QCOMPARE(match.captured(1).toInt(), next);
            listed = true;
        } else if (const QByteArray f = after(line, says + kNbsp + "FormGuide: "); !f.isEmpty()) {
            QVERIFY(listed);
            QVERIFY2(form.match(QString::fromLatin1(f)).hasMatch(), line.constData());
            listed = false;
            ++next;
        }
    }
    // The last runner must have had its form line too.
    QVERIFY(!listed);
    // next is one past the last completed runner, so 6 to 16 runners means next ends between 7 and
    // 17.
    QVERIFY2(next - 1 >= 6 && next - 1 <= 16, qPrintable(QString::number(next - 1)));
}

void TestPracticeMeeting::answersBets_data()
{
    // Stages played before the bet: 0 is before the listing, 1 is betting on race 1, 2 is after
    // that race was run, and 3 is betting on race 2.
    QTest::addColumn<int>("stages");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("reply"); // empty: no reply at all
    // The expected reply is only the start of the line; the text after the final comma is left
    // unchecked.
    const QByteArray booked("ESP from Tote: Thank you! Booked ");
    QTest::newRow("booked while open") << 1 << QByteArray("Tote") << QByteArray("Bet 100 on 1 Win")
                                       << booked + "Bet 100 on 1 Win (100T), ";
    QTest::newRow("each way costs twice the stake") << 1 << QByteArray("Tote") << QByteArray("Bet 100 on 2 Each Way")
                                                    << booked + "Bet 100 on 2 Each Way (200T), ";
    // The name matches despite spaces and letter case, and the reply gives the bet back in the
    // host's own form, with "show" turned into Place.
    QTest::newRow("host's name loosely written") << 1 << QByteArray(" tOTE ") << QByteArray("bet 5 on 3 show")
                                                 << booked + "Bet 5 on 3 Place (5T), ";
    QTest::newRow("unreadable") << 1 << QByteArray("Tote") << QByteArray("Bet lots on 1 Win")
                                << QByteArray("ESP from Tote: Sorry, I couldn't read that.");
    // A drawn field has at most 16 runners, so 17 is missing whatever the seed draws.
    QTest::newRow("no such runner") << 1 << QByteArray("Tote") << QByteArray("Bet 100 on 17 Win")
                                    << QByteArray("ESP from Tote: Sorry, there is no runner 17 in this race.");
    QTest::newRow("before the ready call") << 0 << QByteArray("Tote") << QByteArray("Bet 100 on 1 Win")
                                           << QByteArray("ESP from Tote: Sorry, I'm not taking bets yet.");
    QTest::newRow("after betting closed") << 2 << QByteArray("Tote") << QByteArray("Bet 100 on 1 Win")
                                          << QByteArray("ESP from Tote: Sorry, betting on this race has closed.");
    QTest::newRow("open again for the next race") << 3 << QByteArray("Tote") << QByteArray("Bet 100 on 1 Win")
                                                  << booked + "Bet 100 on 1 Win (100T), ";
    // "Totem" begins with the host's full name, so matching by prefix would wrongly book this bet.
    QTest::newRow("sent to the lookalike") << 1 << QByteArray("Totem") << QByteArray("Bet 100 on 1 Win")
                                           << QByteArray("ESP from Totem: I'm not the bookie! ESP your bets to Tote.");
    QTest::newRow("sent to somebody else") << 1 << QByteArray("Pip") << QByteArray("Bet 100 on 1 Win") << QByteArray();
}

void TestPracticeMeeting::answersBets()
{
    QFETCH(int, stages);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, reply);
    Meeting m("Tote", 21, 1000);
    for (int i = 0; i < stages; ++i)
        m.nextStage();
    const QList<QByteArray> lines = added(m, [&] { m.esp(to.toStdString(), text.toStdString()); });
    // The empty reply needs its own branch: startsWith() is true for an empty prefix, so the other
    // branch could not tell silence from an answer.
    if (reply.isEmpty()) {
        QVERIFY(lines.isEmpty());
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(reply), lines.first().constData());
    }
}

void TestPracticeMeeting::paysAtStartingPrice_data()
{
    QTest::addColumn<int>("stagesBefore");
    QTest::addColumn<int>("field"); // 0: drawn for the race
    QTest::addColumn<int>("places");
    QTest::newRow("horses, three places") << 0 << 0 << 3;
    QTest::newRow("greyhounds, two places") << 2 << 0 << 2;
    // The place terms follow the breed and not the field: with a single horse the result line
    // still says three places.
    QTest::newRow("a lone horse") << 0 << 1 << 3;
    QTest::newRow("a lone greyhound") << 2 << 1 << 2;
    QTest::newRow("two horses") << 0 << 2 << 3;
    QTest::newRow("two greyhounds") << 2 << 2 << 2;
    QTest::newRow("three greyhounds") << 2 << 3 << 2;
    QTest::newRow("twenty horses") << 0 << 20 << 3;
    QTest::newRow("twenty greyhounds") << 2 << 20 << 2;
}

// 10T to win and 10T a place on every runner; every bet's reply must agree
// with the result line, the starting prices and the place terms.
void TestPracticeMeeting::paysAtStartingPrice()
{
    QFETCH(int, stagesBefore);
    QFETCH(int, field);
    QFETCH(int, places);
    // The fourth argument is left at its default value to reach the fifth, the field size.
    Meeting m("Tote", 77, 1000, {}, field);
    // One stage more than stagesBefore, so that the race is listed and its betting is open.
    for (int i = 0; i < stagesBefore + 1; ++i)
        m.nextStage();
    QCOMPARE(m.phase(), Meeting::Phase::Betting);
    const int runners = int(m.race().runners.size());
    if (field)
        QCOMPARE(runners, field);
    // Two bets of 10T on each runner mean that each finishing position is reported back, and that
    // 20T a runner is staked.
    for (int n = 1; n <= runners; ++n) {
        m.esp("Tote", "Bet 10 on " + std::to_string(n) + " Win");
        m.esp("Tote", "Bet 10 on " + std::to_string(n) + " Place");
    }
    const QList<QByteArray> lines = added(m, [&] { m.nextStage(); });

    QMap<int, int> sp;
    QList<int> podium;
    // The name part may not cross a comma, so a price cannot be taken from the next runner in the
    // list.
    const QRegularExpression price(R"(#(\d+) [^,]+? (\d+):1)");
    const QRegularExpression result(R"(^Tote: Result of race \d+: (.+)\. Places paid to (\d+)(?:st|nd|rd)\.$)");
    const QRegularExpression placing(R"((\d)(?:st|nd|rd) #(\d+) [^,]+)");
    // A runner that makes the early running is chased by another.
    const QRegularExpression early(R"(^Tote: (.+) makes the early running, with (.+) close behind\.$)");
    int placesPaid = 0;
    bool chased = false;
    for (const QByteArray &line : lines) {
        const QString text = QString::fromLatin1(line);
        if (line.startsWith("Tote: Starting prices:") || line.startsWith("Tote: Prices:")) {
            // The prices may be spread over several lines; the map gathers them all by runner
            // number.
            for (auto it = price.globalMatch(text); it.hasNext();) {
                const auto p = it.next();
                sp[p.captured(1).toInt()] = p.captured(2).toInt();
            }
        }
        if (const auto r = result.match(text); r.hasMatch()) {
            placesPaid = r.captured(2).toInt();
            for (auto it = placing.globalMatch(r.captured(1)); it.hasNext();) {
                const auto p = it.next();
                // Placings must be listed in order from 1, so each position is one more than the
                // number already read.
                QCOMPARE(p.captured(1).toInt(), int(podium.size()) + 1);
                podium << p.captured(2).toInt();
            }
        }
        if (const auto e = early.match(text); e.hasMatch()) {
            QVERIFY2(e.captured(1) != e.captured(2), line.constData());
            chased = true;
        }
    }
    // A lone runner must have no such line, since there is nobody to be close behind it.
    QCOMPARE(chased, runners >= 2);
    QCOMPARE(sp.size(), runners);
    // The result names up to three runners even for greyhounds, where only two places are paid.
    QCOMPARE(podium.size(), std::min(3, runners));
    QCOMPARE(placesPaid, places);

    // Groups 4 and 5, the price and the sum, are filled only by the paying ending, so an empty
    // group 5 marks a losing bet.
    const QRegularExpression settled(
        R"(^ESP from Tote: Bet 10 on (\d+) (Win|Place): .+ came (\d+)(?:st|nd|rd|th)(?: at (\d+):1\. You collect (\d+)T!|\. No luck this time\.)$)");
    QMap<QString, int> seen;
    QMap<int, int> positionOf;
    qint64 collected = 0;
    for (const QByteArray &line : lines) {
        const auto s = settled.match(QString::fromLatin1(line));
        if (!s.hasMatch())
            continue;
        const int runner = s.captured(1).toInt();
        const bool win = s.captured(2) == "Win";
        const int position = s.captured(3).toInt();
        const bool paid = !s.captured(5).isEmpty();
        // The key is number and type, such as "3Win". A bet settled twice fails here, and a bet
        // never settled fails the count after the loop.
        QCOMPARE(++seen[s.captured(1) + s.captured(2)], 1);
        positionOf[runner] = position;
        const bool shouldPay = win ? position == 1 : position <= places;
        QCOMPARE(paid, shouldPay);
        if (paid) {
            QCOMPARE(s.captured(4).toInt(), sp[runner]);
            // A win pays stake times price plus the stake; a place pays a quarter of that profit,
            // rounded down, plus the stake. At 7:1 a 10T win gives 80T, and a 10T place gives 70 /
            // 4 = 17, plus 10, so 27T.
            const qint64 expected = win ? 10 * sp[runner] + 10 : 10 * sp[runner] / 4 + 10;
            QCOMPARE(s.captured(5).toLongLong(), expected);
            collected += expected;
        }
    }
    QCOMPARE(seen.size(), 2 * runners);
    for (int i = 0; i < podium.size(); ++i)
        QCOMPARE(positionOf[podium[i]], i + 1);
    // Sorted, the positions must be exactly 1 to the number of runners, which rules out ties and
    // gaps.
    QList<int> positions = positionOf.values();
    std::sort(positions.begin(), positions.end());
    for (int i = 0; i < runners; ++i)
        QCOMPARE(positions[i], i + 1);
    const QByteArray summary = "you staked " + QByteArray::number(20 * runners) + "T and collect "
        + QByteArray::number(collected) + "T.";
    QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.endsWith(summary); }));
}

void TestPracticeMeeting::heavyBackingShortensStartingPrice()
{
    Meeting m("Tote", 8, 1000);
    m.nextStage();
    const auto &backing = m.race().backing;
    // backing starts at index 0 and runners at 1, hence the + 1. The least backed runner has the
    // longest price and so the most room to shorten.
    const int outsider = int(std::min_element(backing.begin(), backing.end()) - backing.begin()) + 1;
    // If the price were already evens, the bet could not be seen to shorten it.
    QVERIFY(m.book().odds(outsider) > 1);
    // The largest stake the host accepts swamps the pool. Had the pool held 1000 with 10 on this
    // runner, the payback of about 850849 would be less than the 1000009 now on it, which gives
    // evens.
    m.esp("Tote", "Bet 999999 on " + std::to_string(outsider) + " Win");
    const QList<QByteArray> lines = added(m, [&] { m.nextStage(); });
    // The space after the number keeps #1 from matching #11, and the space before 1:1 keeps out
    // 11:1.
    const QRegularExpression evens("#" + QString::number(outsider) + R"( [^,]+? 1:1(,|$))");
    QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const QByteArray &l) {
        // Matches both "Starting prices:" and "Prices:".
        return l.contains("rices:") && evens.match(QString::fromLatin1(l)).hasMatch();
    }));
}

void TestPracticeMeeting::sameSeedSameEvening()
{
    // Collects the window after each stage, so lines that later scroll out of its 150 are compared
    // as well. Five stages cover two full races and the listing of a third.
    auto evening = [](std::uint64_t seed, bool bet) {
        Meeting m("Tote", seed, 150);
        std::string all;
        for (int stage = 0; stage < 5; ++stage) {
            m.nextStage();
            if (bet && stage == 0)
                m.esp("Tote", "Bet 500 on 1 Win");
            all += m.chatText();
        }
        return QByteArray::fromStdString(all);
    };
    QCOMPARE(evening(7, false), evening(7, false));
    QVERIFY(evening(7, false) != evening(8, false));

    // A bet moves the prices, never the finishing order.
    auto resultOf = [](const QByteArray &text) {
        // The collected text repeats earlier lines, so the first occurrence is taken, up to its
        // CR.
        const qsizetype from = text.indexOf("Result of race 1:");
        return text.mid(from, text.indexOf('\r', from) - from);
    };
    // Without this, two missing results would compare as equal.
    QVERIFY(!resultOf(evening(7, false)).isEmpty());
    QCOMPARE(resultOf(evening(7, true)), resultOf(evening(7, false)));
}

void TestPracticeMeeting::windowKeepsLastLines()
{
    // Same host, seed and calls, so the two meetings may differ only in how many lines they keep.
    Meeting big("Tote", 3, 1000);
    Meeting small("Tote", 3, 20);
    for (int stage = 0; stage < 3; ++stage) {
        big.nextStage();
        small.nextStage();
        big.esp("Tote", "Bet 10 on 1 Win");
        small.esp("Tote", "Bet 10 on 1 Win");
        const QList<QByteArray> all = linesOf(big.chatText());
        // The small window must have overflowed already at each stage, or the comparison would
        // show nothing about scrolling.
        QVERIFY(all.size() > 20);
        QCOMPARE(linesOf(small.chatText()), all.mid(all.size() - 20));
    }
}

// With a pace, "Get Runners" during the listing finds more runners each
// time, and bets are taken only between the ready call and the close.
void TestPracticeMeeting::paceRevealsListingOverTime()
{
    // The link gets a clock that reads this variable, so the test moves time forward by adding to
    // it, without waiting.
    double now = 0;
    Knobs knobs;
    knobs.pace = 1.5;
    knobs.seed = 11;
    knobs.lines = 1000;
    PracticeLink link(knobs, [&] { return now; });
    // Multiline mode lets ^ match at the start of each line of the whole text, not just at its
    // beginning.
    const QRegularExpression runnerLine(QStringLiteral("^Tote: \u00A0Horse #\\d+\\. "), QRegularExpression::MultilineOption);
    auto runnersShown = [&] {
        int n = 0;
        for (auto it = runnerLine.globalMatch(QString::fromLatin1(QByteArray::fromStdString(link.chatText())));
             it.hasNext(); it.next())
            ++n;
        return n;
    };
    // Takes the last line of the meeting's own text as the reply, so the answer has to be there as
    // soon as communicate() returns.
    auto replyTo = [&](const char *bet) {
        link.communicate(2, "Tote", bet);
        return linesOf(link.meeting()->chatText()).last();
    };

    QCOMPARE(runnersShown(), 0);
    QVERIFY(!QByteArray::fromStdString(link.chatText()).contains(kBanner));
    QVERIFY(replyTo("Bet 10 on 1 Win").startsWith("ESP from Tote: Sorry, I'm not taking bets yet."));

    QList<int> counts;
    const int field = int(link.meeting()->race().runners.size());
    // Samples the runner count every 6 units of the clock until the ready call. The limit of 600
    // ends the loop with a failure if that call never comes.
    while (!QByteArray::fromStdString(link.chatText()).contains(kReady)) {
        counts << runnersShown();
        QVERIFY2(now < 600, "the ready call never came");
        now += 6;
    }
    QCOMPARE(runnersShown(), field);
    QVERIFY(std::is_sorted(counts.begin(), counts.end()));
    // Equal neighbours are allowed in the sorted check, so at least four different counts are
    // required; a listing that came out all at once would fail.
    QVERIFY(std::set<int>(counts.begin(), counts.end()).size() >= 4);

    QVERIFY(replyTo("Bet 10 on 1 Win").startsWith("ESP from Tote: Thank you! Booked"));
    now += 300;
    // The result is looked for on the second read after the jump, so it need not be there on the
    // first.
    link.chatText();
    QVERIFY(QByteArray::fromStdString(link.chatText()).contains("Tote: Result of race 1:"));
}

// Runs the tests under a QCoreApplication, without a GUI. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPracticeMeeting)
#include "tst_practice_meeting.moc"
