#include <QTest>

#include "betting/BetBook.h"
#include "betting/BetRecord.h"
#include "betting/BetSender.h"
#include "link/ChatLink.h"
#include "support/RecordingLink.h"
#include "support/SentLines.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace card;
using card::test::collapseRepeats;
using card::test::RecordingLink;

class TestBetSender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void send_data();
    void send();
    void sendsTheBookInSortedOrder();
    void pausesGrowAndTheBoundHolds();
    void eventLoopRunsWhileABetWaits();
    void sendWhileSendingDoesNothing();
    void listChangedDuringTheSendIsNotSent();
    void cancelDuringAPause();
    void cancelEndsTheSendAtItsNextStep();
    void cancelDuringATryIsToldAfterIt();
    void theBoundRestartsForEachBet();
    void deletedDuringAPause();
    void reportMessage_data();
    void reportMessage();

private:
    RecordingLink link;
    std::unique_ptr<ChatLink> chatLink;
};

namespace {

const QStringList kThree{"Bet 100 on 3 Place", "Bet 100 on 3 Win", "Bet 50 on 9 Win"};
// Pauses growing from 1 to 16 ms, and a bound that no test waits out: a send
// here ends by what the test is about, however slow the machine.
constexpr SendPatience kPatience{1, 16, 60000, 1000};
// The same pauses with a bound short enough to wait out.
constexpr SendPatience kShortBound{1, 16, 300, 1000};

// The most tries a bet that stays busy can get: one at once and one after
// each pause that begins before the bound has passed, and one more for the
// last pause, which ends on a whole millisecond. A slow machine makes the
// pauses longer and so gives fewer tries, never more.
int mostTries(const SendPatience &patience)
{
    int tries = 2;
    for (int waited = 0, pause = patience.firstPauseMs; waited < patience.boundMs;
         waited += pause, pause = std::min(pause * 2, patience.longestPauseMs))
        ++tries;
    return tries;
}

// Runs the event loop until the send under way has ended.
bool waitForEnd(const BetSender &sender)
{
    return QTest::qWaitFor([&] { return !sender.isSending(); }, 10000);
}

// The report the last send ended with; an empty one when none reported.
SendReport lastReport(const QSignalSpy &finished)
{
    return finished.isEmpty() ? SendReport{} : finished.last().at(0).value<SendReport>();
}

} // namespace

void TestBetSender::initTestCase()
{
    qRegisterMetaType<SendReport>(); // for the spies under Qt 5
}

void TestBetSender::init()
{
    link = RecordingLink();
    chatLink = std::make_unique<ChatLink>(link);
    chatLink->open();
}

void TestBetSender::cleanup()
{
    chatLink->close();
    chatLink.reset();
}

void TestBetSender::send_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QList<QByteArray>>("statuses"); // one a try; none left: no status
    QTest::addColumn<QStringList>("tried");          // repeats of a text counted once
    QTest::addColumn<int>("tries");                  // -1: as many as a short bound allows
    QTest::addColumn<bool>("reported");              // the send ended with a report
    QTest::addColumn<QStringList>("answeredNotBusy");
    QTest::addColumn<QStringList>("unanswered");
    QTest::addColumn<QStringList>("unsent");

    const QList<QByteArray> allNotBusy{"0", "0", "0"};
    const QStringList none;

    QTest::newRow("every line in order") << "Tote" << kThree << true << allNotBusy << kThree << 3 << true << kThree
                                         << none << none;
    QTest::newRow("host name passed untrimmed")
        << " Tote " << kThree << true << allNotBusy << kThree << 3 << true << kThree << none << none;
    QTest::newRow("busy is tried again")
        << "Tote" << kThree << true << QList<QByteArray>{"6", "0", "6", "6", "0", "0"} << kThree << 6 << true
        << kThree << none << none;
    QList<QByteArray> busyForGood{"0"};
    for (int i = 0; i < 10000; ++i)
        busyForGood << "6";
    QTest::newRow("stays busy: stops at the bound and reports the rest")
        << "Tote" << kThree << true << busyForGood << QStringList(kThree.mid(0, 2)) << -1 << true
        << QStringList(kThree.mid(0, 1)) << none << QStringList(kThree.mid(1));
    // A "6" left over from an earlier call is not this call's answer: the
    // busy bet goes twice, then no more, and every bet ends unanswered.
    QTest::newRow("busy once, then no status: each bet tried at most twice")
        << "Tote" << kThree << true << QList<QByteArray>{"6"} << kThree << 4 << true << none << kThree << none;
    QTest::newRow("no status at all: every bet handed over, none confirmed")
        << "Tote" << kThree << true << QList<QByteArray>{} << kThree << 3 << true << none << kThree << none;
    QTest::newRow("one unanswered among answered ones")
        << "Tote" << kThree << true << QList<QByteArray>{"0"} << kThree << 3 << true
        << QStringList(kThree.mid(0, 1)) << QStringList(kThree.mid(1)) << none;
    QTest::newRow("library missing: all reported") << "Tote" << kThree << false << allNotBusy << none << 0 << true
                                                   << none << none << kThree;
    QTest::newRow("empty host sends nothing") << "" << kThree << true << allNotBusy << none << 0 << false << none
                                              << none << none;
    QTest::newRow("all-space host sends nothing") << "   " << kThree << true << allNotBusy << none << 0 << false
                                                  << none << none << none;
    QTest::newRow("empty list sends nothing") << "Tote" << QStringList{} << true << allNotBusy << none << 0 << false
                                              << none << none << none;
}

void TestBetSender::send()
{
    QFETCH(QString, host);
    QFETCH(QStringList, lines);
    QFETCH(bool, available);
    QFETCH(QList<QByteArray>, statuses);
    QFETCH(QStringList, tried);
    QFETCH(int, tries);
    QFETCH(bool, reported);
    QFETCH(QStringList, answeredNotBusy);
    QFETCH(QStringList, unanswered);
    QFETCH(QStringList, unsent);

    link.isAvailable = available;
    link.statuses.assign(statuses.begin(), statuses.end());

    BetSender sender(*chatLink, tries < 0 ? kShortBound : kPatience);
    QSignalSpy finished(&sender, &BetSender::finished);
    QVERIFY(sender.send(host, lines));
    QVERIFY(waitForEnd(sender));
    QVERIFY(!sender.isSending());
    QCOMPARE(finished.size(), reported ? 1 : 0);
    const SendReport report = lastReport(finished);
    QCOMPARE(collapseRepeats(link.sentTexts()), tried);
    if (tries >= 0)
        QCOMPARE(link.sent.size(), tries);
    else
        QVERIFY(link.sent.size() > tried.size()); // the stuck one was tried again
    for (const auto &m : std::as_const(link.sent)) {
        QCOMPARE(m.mode, 2L);
        QCOMPARE(QString::fromLatin1(m.name), host);
    }
    QCOMPARE(report.answeredNotBusy, answeredNotBusy);
    QCOMPARE(report.unanswered, unanswered);
    QCOMPARE(report.unsent, unsent);
    QVERIFY(!report.cancelled);
}

void TestBetSender::sendsTheBookInSortedOrder()
{
    BetBook book;
    book.add("50", "9", "Win");
    book.add("100", "3", "Each Way");
    link.statuses = {"0", "0", "0"};
    BetSender sender(*chatLink, kPatience);
    QSignalSpy finished(&sender, &BetSender::finished);
    sender.send("Tote", book.lines());
    QVERIFY(waitForEnd(sender));
    QCOMPARE(link.sentTexts(), kThree);
    QCOMPARE(lastReport(finished).answeredNotBusy, kThree);
}

void TestBetSender::pausesGrowAndTheBoundHolds()
{
    // Busy for good. With pauses of 1, 2, 4, 8 and then 16 ms, the bound
    // holds about 20 tries; a pause that did not grow would give hundreds.
    link.thenStatus = "6";
    BetSender sender(*chatLink, kShortBound);
    QSignalSpy waiting(&sender, &BetSender::waiting);
    QSignalSpy finished(&sender, &BetSender::finished);
    QElapsedTimer clock;
    clock.start();
    sender.send("Tote", kThree);
    QVERIFY(waitForEnd(sender));
    const qint64 took = clock.elapsed();

    QVERIFY2(took >= kShortBound.boundMs, qPrintable(QString::number(took)));
    QVERIFY2(link.sent.size() >= 2 && link.sent.size() <= mostTries(kShortBound),
             qPrintable(QString::number(link.sent.size())));
    QCOMPARE(lastReport(finished).unsent, kThree);
    QCOMPARE(waiting.size(), 1); // told once, for the first bet
    QCOMPARE(waiting[0][0].toInt(), 1);
    QCOMPARE(waiting[0][1].toInt(), 3);
    QCOMPARE(waiting[0][2].toString(), kThree[0]);
}

void TestBetSender::eventLoopRunsWhileABetWaits()
{
    // The second bet is busy until a timer of the window's event loop frees
    // the client: only a send that lets events run gets it through.
    bool free = false;
    link.onCommunicate = [&](char *, char *text) {
        link.status(QByteArray(text) == kThree[1].toLatin1() && !free ? "6" : "0");
    };
    QTimer::singleShot(20, [&] { free = true; });
    BetSender sender(*chatLink, kPatience);
    QSignalSpy finished(&sender, &BetSender::finished);
    sender.send("Tote", kThree);
    QVERIFY(waitForEnd(sender));
    QVERIFY(free);
    QCOMPARE(lastReport(finished).answeredNotBusy, kThree);
}

void TestBetSender::sendWhileSendingDoesNothing()
{
    link.onCommunicate = [&](char *, char *) { link.status(link.sent.size() < 3 ? "6" : "0"); };
    BetSender sender(*chatLink, kPatience);
    QSignalSpy finished(&sender, &BetSender::finished);
    bool refused = false;
    connect(&sender, &BetSender::waiting, this, [&] { refused = !sender.send("Tote", {"Bet 1 on 1 Win"}); });
    QVERIFY(sender.send("Tote", kThree));
    QVERIFY(refused);
    // Between the steps too, once the first call has returned.
    QVERIFY(sender.isSending());
    QVERIFY(!sender.send("Tote", {"Bet 2 on 2 Win"}));
    QVERIFY(waitForEnd(sender));
    QCOMPARE(finished.size(), 1); // the refused ones reported nothing
    QCOMPARE(lastReport(finished).answeredNotBusy, kThree);
    QCOMPARE(collapseRepeats(link.sentTexts()), kThree);
}

void TestBetSender::listChangedDuringTheSendIsNotSent()
{
    QStringList list = kThree;
    QString host = QStringLiteral("Tote");
    link.onCommunicate = [&](char *, char *) { link.status(link.sent.size() < 3 ? "6" : "0"); };
    BetSender sender(*chatLink, kPatience);
    QSignalSpy finished(&sender, &BetSender::finished);
    connect(&sender, &BetSender::waiting, this, [&] {
        list = QStringList{"Bet 5 on 5 Win"};
        host = QStringLiteral("Someone");
    });
    sender.send(host, list);
    QVERIFY(waitForEnd(sender));
    QCOMPARE(collapseRepeats(link.sentTexts()), kThree);
    for (const auto &m : std::as_const(link.sent))
        QCOMPARE(m.name, QByteArray("Tote"));
    QCOMPARE(lastReport(finished).answeredNotBusy, kThree);
}

void TestBetSender::cancelDuringAPause()
{
    link.statuses = {"0"};
    link.thenStatus = "6";
    BetSender sender(*chatLink, kPatience);
    QSignalSpy finished(&sender, &BetSender::finished);
    connect(&sender, &BetSender::waiting, &sender, [&] { QTimer::singleShot(5, &sender, &BetSender::cancel); });
    QElapsedTimer clock;
    clock.start();
    sender.send("Tote", kThree);
    QVERIFY(waitForEnd(sender));
    QVERIFY2(clock.elapsed() < kPatience.boundMs, "the cancel ended the wait");
    const SendReport report = lastReport(finished);
    QVERIFY(report.cancelled);
    QCOMPARE(report.answeredNotBusy, kThree.mid(0, 1));
    QCOMPARE(report.unsent, kThree.mid(1));
    QVERIFY(!sender.isSending());
}

void TestBetSender::cancelEndsTheSendAtItsNextStep()
{
    // Pauses far longer than the test waits: only a cancel that cuts the
    // pause short ends the send in time.
    constexpr SendPatience patience{20000, 20000, 60000, 1000};
    link.statuses = {"0", "6"};
    BetSender sender(*chatLink, patience);
    QSignalSpy finished(&sender, &BetSender::finished);
    QVERIFY(sender.send("Tote", kThree));
    QCOMPARE(link.sent.size(), 2); // the first went, the second was busy

    sender.cancel();
    // A change of state only: the send ends from the event loop, not inside the call.
    QVERIFY(sender.isSending());
    QCOMPARE(finished.size(), 0);
    QVERIFY(finished.wait(patience.firstPauseMs / 2));
    QVERIFY(!sender.isSending());
    QCOMPARE(link.sent.size(), 2); // no try after the cancel
    const SendReport report = lastReport(finished);
    QVERIFY(report.cancelled);
    QCOMPARE(report.answeredNotBusy, kThree.mid(0, 1));
    QCOMPARE(report.unsent, kThree.mid(1));
}

void TestBetSender::cancelDuringATryIsToldAfterIt()
{
    // A library that runs the window's messages lets a Cancel through while
    // it holds the first bet: that bet's outcome comes first, as it
    // happened, and nothing is tried after it.
    BetSender sender(*chatLink, kPatience);
    QStringList ended; // line|state|status, as told
    connect(&sender, &BetSender::betEnded, this, [&](const QString &line, BetState state, const QString &status) {
        ended << line + u'|' + betStateWord(state) + u'|' + status;
    });
    QSignalSpy finished(&sender, &BetSender::finished);
    link.onCommunicate = [&](char *, char *) {
        sender.cancel();
        QVERIFY(ended.isEmpty());
        link.status("7");
    };
    QVERIFY(sender.send("Tote", kThree));
    QVERIFY(waitForEnd(sender));
    QCOMPARE(link.sent.size(), 1);
    QCOMPARE(ended, QStringList({kThree[0] + "|sent|7", kThree[1] + "|not sent|", kThree[2] + "|not sent|"}));
    const SendReport report = lastReport(finished);
    QVERIFY(report.cancelled);
    QCOMPARE(report.answeredNotBusy, kThree.mid(0, 1));
    QCOMPARE(report.unsent, kThree.mid(1));
}

void TestBetSender::theBoundRestartsForEachBet()
{
    // Each bet is busy for half the bound from its first try: the three
    // together wait longer than one bound, and each one well within its own.
    // The other half is what a slow machine may add to a bet's wait.
    constexpr SendPatience patience{1, 16, 1000, 1000};
    QElapsedTimer betClock;
    QByteArray trying;
    link.onCommunicate = [&](char *, char *text) {
        if (trying != text) {
            trying = text;
            betClock.start();
        }
        link.status(betClock.elapsed() < patience.boundMs / 2 ? "6" : "0");
    };
    BetSender sender(*chatLink, patience);
    QSignalSpy finished(&sender, &BetSender::finished);
    QElapsedTimer clock;
    clock.start();
    sender.send("Tote", kThree);
    QVERIFY(waitForEnd(sender));
    QVERIFY2(clock.elapsed() > patience.boundMs, qPrintable(QString::number(clock.elapsed())));
    const SendReport report = lastReport(finished);
    QCOMPARE(report.answeredNotBusy, kThree);
    QVERIFY(report.unsent.isEmpty());
    QCOMPARE(collapseRepeats(link.sentTexts()), kThree);
}

void TestBetSender::deletedDuringAPause()
{
    link.thenStatus = "6";
    auto *sender = new BetSender(*chatLink, kPatience);
    QSignalSpy finished(sender, &BetSender::finished);
    qsizetype triesBeforeDelete = -1;
    QTimer::singleShot(5, [&] {
        triesBeforeDelete = link.sent.size();
        delete sender;
    });
    QVERIFY(sender->send("Tote", kThree));
    QTRY_COMPARE(finished.size(), 1);
    const SendReport report = lastReport(finished);
    QVERIFY(report.cancelled);
    QCOMPARE(report.unsent, kThree);
    // Its timer went with it: nothing tries again.
    QTest::qWait(4 * kPatience.longestPauseMs);
    QCOMPARE(link.sent.size(), triesBeforeDelete);
}

void TestBetSender::reportMessage_data()
{
    QTest::addColumn<SendReport>("report");
    QTest::addColumn<QString>("message");

    // One group a line: its sentence, then its bets.
    QTest::newRow("all sent") << SendReport{kThree, {}, {}, false} << "";
    QTest::newRow("none sent")
        << SendReport{{}, {}, kThree, false}
        << "These bets were not sent, because the chat link did not take them:\n"
           "Bet 100 on 3 Place\nBet 100 on 3 Win\nBet 50 on 9 Win";
    QTest::newRow("first sent, then stuck")
        << SendReport{kThree.mid(0, 1), {}, kThree.mid(1), false}
        << "These bets were not sent, because the chat link did not take them:\nBet 100 on 3 Win\nBet 50 on 9 Win\n\n"
           "The chat link answered these bets without saying it was busy:\nBet 100 on 3 Place\n\n"
           "Send sends again only the bets that were not sent, and asks before sending "
           "one the chat link did not answer for.";
    QTest::newRow("cancelled after two")
        << SendReport{kThree.mid(0, 2), {}, kThree.mid(2), true}
        << "Sending was cancelled. These bets were not sent:\nBet 50 on 9 Win\n\n"
           "The chat link answered these bets without saying it was busy:\nBet 100 on 3 Place\nBet 100 on 3 Win\n\n"
           "Send sends again only the bets that were not sent, and asks before sending "
           "one the chat link did not answer for.";
    QTest::newRow("unanswered ones named")
        << SendReport{kThree.mid(0, 1), kThree.mid(1), {}, false}
        << "The chat link did not say whether these bets went; ask the host before sending them again:\n"
           "Bet 100 on 3 Win\nBet 50 on 9 Win\n\n"
           "The chat link answered these bets without saying it was busy:\nBet 100 on 3 Place\n\n"
           "Send sends again only the bets that were not sent, and asks before sending "
           "one the chat link did not answer for.";
}

void TestBetSender::reportMessage()
{
    QFETCH(SendReport, report);
    QFETCH(QString, message);
    QCOMPARE(sendReportMessage(report), message);
}

QTEST_GUILESS_MAIN(TestBetSender)
#include "tst_betsender.moc"
