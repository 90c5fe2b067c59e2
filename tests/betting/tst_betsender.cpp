#include <QTest>

#include "betting/BetBook.h"
#include "betting/BetSender.h"
#include "link/ChatLink.h"
#include "support/RecordingLink.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace card;
using card::test::RecordingLink;
Q_DECLARE_METATYPE(card::SendReport)

class TestBetSender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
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
    void deletedDuringAPause();
    void reportMessage_data();
    void reportMessage();

private:
    RecordingLink link;
    std::unique_ptr<ChatLink> chatLink;
};

namespace {

const QStringList kThree{"Bet 100 on 3 Place", "Bet 100 on 3 Win", "Bet 50 on 9 Win"};
// Short enough for a test; the pauses still grow from 1 to 16 ms.
constexpr SendPatience kTestPatience{1, 16, 300, 1000};

QStringList textsOf(const QList<card::test::SentMessage> &sent)
{
    QStringList texts;
    for (const auto &m : sent)
        texts << QString::fromLatin1(m.text);
    return texts;
}

// The texts tried, a repeat of the one before left out.
QStringList distinct(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts) {
        if (out.isEmpty() || out.last() != t)
            out << t;
    }
    return out;
}

} // namespace

void TestBetSender::initTestCase()
{
    setSendPatience(kTestPatience);
}

void TestBetSender::cleanupTestCase()
{
    setSendPatience(kSendPatience);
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
    QTest::addColumn<int>("tries");                  // -1: as many as the bound allows
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("unanswered");
    QTest::addColumn<QStringList>("unsent");

    const QList<QByteArray> allTaken{"0", "0", "0"};
    const QStringList none;

    QTest::newRow("every line in order") << "Tote" << kThree << true << allTaken << kThree << 3 << kThree << none
                                         << none;
    QTest::newRow("host name passed untrimmed")
        << " Tote " << kThree << true << allTaken << kThree << 3 << kThree << none << none;
    QTest::newRow("busy is tried again")
        << "Tote" << kThree << true << QList<QByteArray>{"6", "0", "6", "6", "0", "0"} << kThree << 6 << kThree
        << none << none;
    // After "6" the library reports nothing more, so the status stays busy.
    QTest::newRow("stays busy: stops at the bound and reports the rest")
        << "Tote" << kThree << true << QList<QByteArray>{"0", "6"} << QStringList(kThree.mid(0, 2)) << -1
        << QStringList(kThree.mid(0, 1)) << none << QStringList(kThree.mid(1));
    QTest::newRow("no status at all: every bet handed over, none confirmed")
        << "Tote" << kThree << true << QList<QByteArray>{} << kThree << 3 << none << kThree << none;
    QTest::newRow("one unanswered among answered ones")
        << "Tote" << kThree << true << QList<QByteArray>{"0"} << kThree << 3 << QStringList(kThree.mid(0, 1))
        << QStringList(kThree.mid(1)) << none;
    QTest::newRow("library missing: all reported") << "Tote" << kThree << false << allTaken << none << 0 << none
                                                   << none << kThree;
    QTest::newRow("empty host sends nothing") << "" << kThree << true << allTaken << none << 0 << none << none
                                              << none;
    QTest::newRow("all-space host sends nothing") << "   " << kThree << true << allTaken << none << 0 << none
                                                  << none << none;
    QTest::newRow("empty list sends nothing") << "Tote" << QStringList{} << true << allTaken << none << 0 << none
                                              << none << none;
}

void TestBetSender::send()
{
    QFETCH(QString, host);
    QFETCH(QStringList, lines);
    QFETCH(bool, available);
    QFETCH(QList<QByteArray>, statuses);
    QFETCH(QStringList, tried);
    QFETCH(int, tries);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, unanswered);
    QFETCH(QStringList, unsent);

    link.isAvailable = available;
    link.statuses.assign(statuses.begin(), statuses.end());

    BetSender sender(*chatLink);
    SendReport report;
    QVERIFY(sender.send(host, lines, report));
    QVERIFY(!sender.isSending());
    QCOMPARE(distinct(textsOf(link.sent)), tried);
    if (tries >= 0)
        QCOMPARE(link.sent.size(), tries);
    else
        QVERIFY(link.sent.size() > tried.size()); // the stuck one was tried again
    for (const auto &m : std::as_const(link.sent)) {
        QCOMPARE(m.mode, 2L);
        QCOMPARE(QString::fromLatin1(m.name), host);
    }
    QCOMPARE(report.sent, sent);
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
    BetSender sender(*chatLink);
    SendReport report;
    sender.send("Tote", book.lines(), report);
    QCOMPARE(textsOf(link.sent), kThree);
    QCOMPARE(report.sent, kThree);
}

void TestBetSender::pausesGrowAndTheBoundHolds()
{
    // Busy for good. With pauses of 1, 2, 4, 8 and then 16 ms, 300 ms hold
    // about 20 tries; a pause that did not grow would give hundreds.
    setSendPatience({1, 16, 300, 1000});
    link.status("6");
    BetSender sender(*chatLink);
    QSignalSpy waiting(&sender, &BetSender::waiting);
    SendReport report;
    QElapsedTimer clock;
    clock.start();
    sender.send("Tote", kThree, report);
    const qint64 took = clock.elapsed();
    setSendPatience(kTestPatience);

    QVERIFY2(took >= 300, qPrintable(QString::number(took)));
    QVERIFY2(link.sent.size() >= 3 && link.sent.size() <= 40, qPrintable(QString::number(link.sent.size())));
    QCOMPARE(report.unsent, kThree);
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
    BetSender sender(*chatLink);
    SendReport report;
    sender.send("Tote", kThree, report);
    QVERIFY(free);
    QCOMPARE(report.sent, kThree);
}

void TestBetSender::sendWhileSendingDoesNothing()
{
    link.onCommunicate = [&](char *, char *) { link.status(link.sent.size() < 3 ? "6" : "0"); };
    BetSender sender(*chatLink);
    bool refused = false;
    connect(&sender, &BetSender::waiting, this, [&] {
        SendReport inner;
        refused = !sender.send("Tote", {"Bet 1 on 1 Win"}, inner);
        QVERIFY(inner.sent.isEmpty() && inner.unsent.isEmpty());
    });
    SendReport report;
    QVERIFY(sender.send("Tote", kThree, report));
    QVERIFY(refused);
    QCOMPARE(report.sent, kThree);
    QCOMPARE(distinct(textsOf(link.sent)), kThree);
}

void TestBetSender::listChangedDuringTheSendIsNotSent()
{
    QStringList list = kThree;
    QString host = QStringLiteral("Tote");
    link.onCommunicate = [&](char *, char *) { link.status(link.sent.size() < 3 ? "6" : "0"); };
    BetSender sender(*chatLink);
    connect(&sender, &BetSender::waiting, this, [&] {
        list = QStringList{"Bet 5 on 5 Win"};
        host = QStringLiteral("Someone");
    });
    SendReport report;
    sender.send(host, list, report);
    QCOMPARE(distinct(textsOf(link.sent)), kThree);
    for (const auto &m : std::as_const(link.sent))
        QCOMPARE(m.name, QByteArray("Tote"));
    QCOMPARE(report.sent, kThree);
}

void TestBetSender::cancelDuringAPause()
{
    link.statuses = {"0", "6"};
    BetSender sender(*chatLink);
    connect(&sender, &BetSender::waiting, &sender, [&] { QTimer::singleShot(5, &sender, &BetSender::cancel); });
    QElapsedTimer clock;
    clock.start();
    SendReport report;
    sender.send("Tote", kThree, report);
    QVERIFY2(clock.elapsed() < kTestPatience.boundMs, "the cancel ended the wait");
    QVERIFY(report.cancelled);
    QCOMPARE(report.sent, kThree.mid(0, 1));
    QCOMPARE(report.unsent, kThree.mid(1));
    QVERIFY(!sender.isSending());
}

void TestBetSender::deletedDuringAPause()
{
    link.status("6");
    auto *sender = new BetSender(*chatLink);
    QTimer::singleShot(5, [&] { delete sender; });
    SendReport report;
    QVERIFY(sender->send("Tote", kThree, report));
    QVERIFY(report.cancelled);
    QCOMPARE(report.unsent, kThree);
}

void TestBetSender::reportMessage_data()
{
    QTest::addColumn<SendReport>("report");
    QTest::addColumn<QString>("message");

    const QString notTaken = "These bets were not sent, because the chat link did not take them:\n";
    const QString cancelled = "Sending was cancelled. These bets were not sent:\n";
    const QString unanswered =
        "The chat link did not say whether these bets went; ask the host before sending them again:\n";
    const QString went = "These bets were sent:\n";
    const QString again = "Sending again sends every bet in the list again.";

    QTest::newRow("all sent") << SendReport{kThree, {}, {}, false} << "";
    QTest::newRow("none sent") << SendReport{{}, {}, kThree, false} << notTaken + kThree.join('\n');
    QTest::newRow("first sent, then stuck")
        << SendReport{kThree.mid(0, 1), {}, kThree.mid(1), false}
        << notTaken + kThree.mid(1).join('\n') + "\n\n" + went + kThree[0] + "\n\n" + again;
    QTest::newRow("cancelled after two")
        << SendReport{kThree.mid(0, 2), {}, kThree.mid(2), true}
        << cancelled + kThree[2] + "\n\n" + went + kThree.mid(0, 2).join('\n') + "\n\n" + again;
    QTest::newRow("unanswered ones named")
        << SendReport{kThree.mid(0, 1), kThree.mid(1), {}, false}
        << unanswered + kThree.mid(1).join('\n') + "\n\n" + went + kThree[0] + "\n\n" + again;
}

void TestBetSender::reportMessage()
{
    QFETCH(SendReport, report);
    QFETCH(QString, message);
    QCOMPARE(sendReportMessage(report), message);
}

QTEST_GUILESS_MAIN(TestBetSender)
#include "tst_betsender.moc"
