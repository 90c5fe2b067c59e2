#include <QTest>

#include "betting/BetBook.h"
#include "betting/BetSender.h"
#include "link/CardGlob.h"
#include "support/RecordingLink.h"

using namespace card;
using card::test::RecordingLink;

class TestBetSender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void send_data();
    void send();
    void sendsTheBookInSortedOrder();
    void unsentMessage_data();
    void unsentMessage();

private:
    RecordingLink link;
};

namespace {

const QStringList kThree{"Bet 100 on 3 Place", "Bet 100 on 3 Win", "Bet 50 on 9 Win"};

QStringList textsOf(const QList<card::test::SentMessage> &sent)
{
    QStringList texts;
    for (const auto &m : sent)
        texts << QString::fromLatin1(m.text);
    return texts;
}

} // namespace

void TestBetSender::init()
{
    link = RecordingLink();
    CardGlob::open(link);
    CardGlob::statusCallback("0");
}

void TestBetSender::send_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QList<QByteArray>>("statuses");
    QTest::addColumn<QStringList>("messages"); // every message tried, repeats included
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("unsent");

    const QList<QByteArray> allTaken{"0", "0", "0"};
    QStringList stuck{kThree.at(0)};
    for (int i = 0; i < CardGlob::kMaxSendAttempts; ++i)
        stuck << kThree.at(1);

    QTest::newRow("every line in order") << "Tote" << kThree << true << allTaken << kThree << 3
                                         << QStringList{};
    QTest::newRow("host name passed untrimmed") << " Tote " << kThree << true << allTaken << kThree
                                                << 3 << QStringList{};
    QTest::newRow("busy is tried again")
        << "Tote" << kThree << true << QList<QByteArray>{"6", "0", "6", "6", "0", "0"}
        << QStringList{kThree.at(0), kThree.at(0), kThree.at(1), kThree.at(1), kThree.at(1),
                       kThree.at(2)}
        << 3 << QStringList{};
    // After "6" the library reports nothing more, so the status stays busy.
    QTest::newRow("stays busy: stops and reports the rest")
        << "Tote" << kThree << true << QList<QByteArray>{"0", "6"} << stuck << 1
        << QStringList(kThree.mid(1));
    QTest::newRow("library missing: all reported") << "Tote" << kThree << false << allTaken
                                                   << QStringList{} << 0 << kThree;
    QTest::newRow("empty host sends nothing") << "" << kThree << true << allTaken << QStringList{}
                                              << 0 << QStringList{};
    QTest::newRow("all-space host sends nothing") << "   " << kThree << true << allTaken
                                                  << QStringList{} << 0 << QStringList{};
    QTest::newRow("empty list sends nothing") << "Tote" << QStringList{} << true << allTaken
                                              << QStringList{} << 0 << QStringList{};
}

void TestBetSender::send()
{
    QFETCH(QString, host);
    QFETCH(QStringList, lines);
    QFETCH(bool, available);
    QFETCH(QList<QByteArray>, statuses);
    QFETCH(QStringList, messages);
    QFETCH(int, sent);
    QFETCH(QStringList, unsent);

    link.isAvailable = available;
    link.statuses.assign(statuses.begin(), statuses.end());

    const SendReport report = sendBets(link, host, lines);
    QCOMPARE(textsOf(link.sent), messages);
    for (const auto &m : link.sent) {
        QCOMPARE(m.mode, 2L);
        QCOMPARE(QString::fromLatin1(m.name), host);
    }
    QCOMPARE(report.sent, sent);
    QCOMPARE(report.unsent, unsent);
}

void TestBetSender::sendsTheBookInSortedOrder()
{
    BetBook book;
    book.add("50", "9", "Win");
    book.add("100", "3", "Each Way");
    const SendReport report = sendBets(link, "Tote", book.lines());
    QCOMPARE(textsOf(link.sent), kThree);
    QCOMPARE(report.sent, 3);
}

void TestBetSender::unsentMessage_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("unsent");
    QTest::addColumn<QString>("message");

    const QString head = "These bets were not sent, because the chat link did not take them:\n";
    QTest::newRow("all sent") << 3 << QStringList{} << "";
    QTest::newRow("none sent") << 0 << kThree << head + kThree.join('\n');
    QTest::newRow("first sent")
        << 1 << QStringList(kThree.mid(1))
        << head + kThree.mid(1).join('\n')
               + "\n\nThe first bet in the list was sent. Sending again sends it again too.";
    QTest::newRow("first two sent")
        << 2 << QStringList(kThree.mid(2))
        << head + kThree.at(2)
               + "\n\nThe first 2 bets in the list were sent. Sending again sends them again too.";
}

void TestBetSender::unsentMessage()
{
    QFETCH(int, sent);
    QFETCH(QStringList, unsent);
    QFETCH(QString, message);
    QCOMPARE(card::unsentMessage({sent, unsent}), message);
}

QTEST_GUILESS_MAIN(TestBetSender)
#include "tst_betsender.moc"
