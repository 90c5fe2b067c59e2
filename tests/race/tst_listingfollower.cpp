// When following the listing reads the chat, and when it stops, driven by a
// scripted read at a quick pace.
#include <QTest>

#include "race/ListingFollower.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <vector>

using namespace card;
// These let the types travel through QVariant in test columns and signal arguments. The macro has
// to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(card::FollowEnd)
Q_DECLARE_METATYPE(card::ListingRead)
Q_DECLARE_METATYPE(std::vector<card::ListingRead>)

namespace {

// A read every 20 ms, and an end after 300 ms with nothing new.
constexpr FollowPace kQuick{20, 300};

// What each follow read in turn finds; past the end, the last one again.
struct Script {
    std::vector<ListingRead> reads;
    int made = 0;
    // With two reads scripted, the fifth call still returns the one at index 1, while made goes on
    // counting to 5. The list must not be empty: at() would then throw.
    ListingRead next()
    {
        const ListingRead read = reads.at(std::min<std::size_t>(made, reads.size() - 1));
        ++made;
        return read;
    }
};

// The flags go by position: chat delivered, host ready, something new. A fourth, left out here and
// so false, says that another speaker offered to host.
const ListingRead kNewLine{true, false, true};
const ListingRead kNothingNew{true, false, false};
const ListingRead kReady{true, true, true};
const ListingRead kNoChat{};

} // namespace

// Each follower test hands clicked() the result of the click's own read and lets the event loop
// drive the reads after it, which the script counts. The last test needs no follower and checks a
// plain function of three inputs.
class TestListingFollower : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<card::FollowEnd>(); } // for QSignalSpy under Qt 5
    void stopsWhenTheListingIsOver_data();
    void stopsWhenTheListingIsOver();
    void clickThatFindsTheListingOverStartsNothing();
    void turnedOffItNeverReads();
    void waitsWhileReadingMustWait();
    void readsNeverOverlapNorComeTooSoon();
    void callsThePlayerBack_data();
    void callsThePlayerBack();
};

void TestListingFollower::stopsWhenTheListingIsOver_data()
{
    QTest::addColumn<std::vector<ListingRead>>("reads");
    QTest::addColumn<int>("readsMade");
    QTest::addColumn<FollowEnd>("why");
    // The fourth follow read is the ready one, so exactly 4 are made. The read handed to clicked()
    // is not among them.
    QTest::newRow("host ready") << std::vector{kNewLine, kNothingNew, kNewLine, kReady} << 4 << FollowEnd::HostReady;
    QTest::newRow("no chat delivered") << std::vector{kNewLine, kNoChat} << 2 << FollowEnd::NoChat;
    // 300 ms of nothing new at 20 ms a read: about 15 reads, and then no more.
    QTest::newRow("quiet host") << std::vector{kNewLine, kNothingNew} << -1 << FollowEnd::Quiet;
}

void TestListingFollower::stopsWhenTheListingIsOver()
{
    QFETCH(std::vector<ListingRead>, reads);
    QFETCH(int, readsMade);
    QFETCH(FollowEnd, why);
    Script script{reads};
    // The empty last argument sets no condition on reading. The script is declared before the
    // follower, so it outlives the lambda that refers to it.
    ListingFollower follower(kQuick, [&] { return script.next(); }, {});
    QSignalSpy stopped(&follower, &ListingFollower::stopped);
    follower.setEnabled(true);
    QElapsedTimer clock;
    clock.start();
    follower.clicked(kNewLine);
    QVERIFY(follower.isFollowing());
    QVERIFY(stopped.wait(5000));
    QCOMPARE(stopped.at(0).at(0).value<FollowEnd>(), why);
    QVERIFY(!follower.isFollowing());
    // A negative count marks the row that ends by time, where the number of reads depends on the
    // timer. It is bounded instead: at least 300 ms must pass, and at most 300 / 20 + 2 = 17 reads
    // may be made. A slow machine makes fewer reads, so the upper bound still holds.
    if (readsMade >= 0) {
        QCOMPARE(script.made, readsMade);
    } else {
        QVERIFY2(clock.elapsed() >= kQuick.quietLimitMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(script.made <= kQuick.quietLimitMs / kQuick.readEveryMs + 2);
    }
    const int made = script.made;
    QTest::qWait(5 * kQuick.readEveryMs);
    QCOMPARE(script.made, made); // nothing after the end
    QCOMPARE(stopped.size(), 1);
}

void TestListingFollower::clickThatFindsTheListingOverStartsNothing()
{
    // This script never reports an end, so a follower started by mistake would go on reading and
    // show up in the count.
    Script script{{kNewLine}};
    ListingFollower follower(kQuick, [&] { return script.next(); }, {});
    QSignalSpy started(&follower, &ListingFollower::started);
    follower.setEnabled(true);
    for (const ListingRead &click : {kReady, kNoChat})
        follower.clicked(click);
    QTest::qWait(5 * kQuick.readEveryMs);
    QCOMPARE(script.made, 0);
    QCOMPARE(started.size(), 0);
}

void TestListingFollower::turnedOffItNeverReads()
{
    Script script{{kNewLine}};
    ListingFollower follower(kQuick, [&] { return script.next(); }, {});
    follower.clicked(kNewLine); // off, as at first start
    QTest::qWait(5 * kQuick.readEveryMs);
    QCOMPARE(script.made, 0);

    follower.setEnabled(true);
    follower.clicked(kNewLine);
    QTRY_VERIFY(script.made >= 2);
    // The script alone would keep the follower going, so turning it off is the only end possible
    // here. The signal is checked without running the event loop, so setEnabled(false) has to emit
    // it before returning.
    QSignalSpy stopped(&follower, &ListingFollower::stopped);
    follower.setEnabled(false);
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.at(0).at(0).value<FollowEnd>(), FollowEnd::TurnedOff);
    const int made = script.made;
    QTest::qWait(5 * kQuick.readEveryMs);
    QCOMPARE(script.made, made);
}

void TestListingFollower::waitsWhileReadingMustWait()
{
    Script script{{kNewLine, kNewLine, kReady}};
    bool mayRead = false;
    ListingFollower follower(kQuick, [&] { return script.next(); }, [&] { return mayRead; });
    follower.setEnabled(true);
    follower.clicked(kNewLine);
    // Ten read intervals are 200 ms, which stays below the 300 ms quiet limit.
    QTest::qWait(10 * kQuick.readEveryMs);
    QCOMPARE(script.made, 0);
    QVERIFY(follower.isFollowing()); // waiting, not given up
    mayRead = true;
    // The held-back script is then read from its start: two new lines and the ready line, which
    // ends the following.
    QTRY_COMPARE(script.made, 3);
    QVERIFY(!follower.isFollowing());
}

// A library that answers slowly, or runs the window's events while it
// works: one read at a time, each the pace after the one before ended.
void TestListingFollower::readsNeverOverlapNorComeTooSoon()
{
    int underWay = 0;
    int mostAtOnce = 0;
    int made = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> starts, ends;
    ListingFollower follower(
        kQuick,
        [&] {
            starts.push_back(clock.elapsed());
            mostAtOnce = std::max(mostAtOnce, ++underWay);
            // The wait spans three read intervals, so a timer left running during a read would
            // start a second one inside it and raise mostAtOnce to 2.
            QTest::qWait(3 * kQuick.readEveryMs); // the window's events run meanwhile
            --underWay;
            ends.push_back(clock.elapsed());
            // Reads 1 to 3 report a new line and the fourth reports the host ready, which ends the
            // run.
            return ++made < 4 ? kNewLine : kReady;
        },
        {});
    QSignalSpy stopped(&follower, &ListingFollower::stopped);
    follower.setEnabled(true);
    follower.clicked(kNewLine);
    QVERIFY(stopped.wait(5000));
    QCOMPARE(made, 4);
    // Checked before the loop, because starts[i] and ends[i - 1] belong to neighbouring reads only
    // if none overlapped. A read that ended at 80 ms allows the next from 100 ms on.
    QCOMPARE(mostAtOnce, 1);
    for (std::size_t i = 1; i < starts.size(); ++i)
        QVERIFY2(starts[i] - ends[i - 1] >= kQuick.readEveryMs,
                 qPrintable(QStringLiteral("read %1 began %2 ms after the last ended").arg(i).arg(starts[i] - ends[i - 1])));
}

// When a read makes the card's taskbar button flash.
void TestListingFollower::callsThePlayerBack_data()
{
    const ListingRead offered{true, false, false, true};
    QTest::addColumn<bool>("wasReady");
    QTest::addColumn<ListingRead>("read");
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("calls");
    QTest::newRow("the host has just become ready") << false << kReady << false << true;
    QTest::newRow("the host was ready already") << true << kReady << false << false;
    // The host counts as ready beforehand and the read itself does not say ready, so the offer
    // alone must make the call.
    QTest::newRow("another speaker offered as host") << true << offered << false << true;
    QTest::newRow("a new runner line only") << false << kNewLine << false << false;
    // Same input as the first row except for the active window, which suppresses the call.
    QTest::newRow("the player is looking at the card") << false << kReady << true << false;
}

void TestListingFollower::callsThePlayerBack()
{
    QFETCH(bool, wasReady);
    QFETCH(ListingRead, read);
    QFETCH(bool, windowActive);
    QTEST(callsForPlayer(wasReady, read, windowActive), "calls");
}

// Timers and waits need an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestListingFollower)
#include "tst_listingfollower.moc"
