/*
 * Checks CardGlob against a scripted library. The link's state is static, so one status cell and
 * one chat buffer serve all tests, and the library is passed in to open, close, fetch and send.
 * RecordingLink plays that library: it lists the calls it gets, and its status() and text() fire
 * the callbacks it was given when the link was opened. A send is judged by the status cell as the
 * library's call leaves it and by whether anything was reported, so the tests set the cell first
 * and then script the reports.
 */
#include <QTest>

#include "link/CardGlob.h"
#include "link/LoadedLinkLibrary.h"
#include "support/RecordingLink.h"

#include <thread>

using namespace card;
using card::test::RecordingLink;
using Try = CardGlob::Try;
// Lets Try be a column type in oneTry_data() and be fetched in oneTry(). It has to stand outside
// any namespace.
Q_DECLARE_METATYPE(card::CardGlob::Try)

class TestCardGlob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void statusCell_data();
    void statusCell();
    void everyCallGetsAFreshTitle();
    void chatDelivery_data();
    void chatDelivery();
    void oneTry_data();
    void oneTry();
    void libraryWritesAreNotResent();
    void callbacksAfterCloseAreIgnored();
    void callbacksFromAnotherThreadAreIgnored();
    void closeDuringACallWaitsForIt();
    void noCallInsideACall();
    void missingLibrary();
    void incompleteLibrary();

private:
    RecordingLink link;
};

namespace {
const QString kTote = QStringLiteral("Tote");
const QString kBet = QStringLiteral("Bet 100 on 9 Win");
} // namespace

void TestCardGlob::init()
{
    // Drops the calls, scripts and hooks of the test before. A hook may hold references to that
    // test's locals, so it must not be run again.
    link = RecordingLink();
    CardGlob::open(link);
    // Comes after open(), because a report to a closed link is ignored. The cell is shared between
    // tests, so each one starts from a known value.
    CardGlob::statusCallback("0");
}

void TestCardGlob::cleanup()
{
    CardGlob::close(link);
}

// The cell holds the number at the start of the report, written in its plain form, or 0 when none
// can be read. So "6 busy" and "06" both become 6, while 1E400 is beyond the largest double, about
// 1.8E308, and gives 0.
void TestCardGlob::statusCell_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<QString>("stored");
    QTest::newRow("six") << QByteArray("6") << "6";
    QTest::newRow("leading space") << QByteArray(" 6") << "6";
    QTest::newRow("leading zero") << QByteArray("06") << "6";
    QTest::newRow("decimal zero") << QByteArray("6.0") << "6";
    QTest::newRow("trailing words") << QByteArray("6 busy") << "6";
    QTest::newRow("empty") << QByteArray("") << "0";
    QTest::newRow("not a number") << QByteArray("busy") << "0";
    QTest::newRow("fraction kept") << QByteArray("6.5") << "6.5";
    QTest::newRow("too large to read") << QByteArray("1E400") << "0";
    QTest::newRow("10 000 digits") << QByteArray(10000, '6') << "0";
}

void TestCardGlob::statusCell()
{
    QFETCH(QByteArray, reported);
    QFETCH(QString, stored);
    link.status(reported.constData());
    QCOMPARE(CardGlob::statusCell(), stored);
}

void TestCardGlob::everyCallGetsAFreshTitle()
{
    // A library that writes into the title must find it whole the next time.
    link = RecordingLink();
    link.scribbleOnTitle = true;
    link.chatText = QByteArray("chat");
    link.statuses = {"0", "0"};
    CardGlob::open(link);
    CardGlob::fetchChat(link);
    QCOMPARE(CardGlob::trySendToHost(link, kTote, kBet), Try::Taken);
    QCOMPARE(CardGlob::trySendToHost(link, kTote, kBet), Try::Taken);
    CardGlob::close(link);
    QCOMPARE(link.calls, QStringList({"InitDDE", "DapiRegister", "DapiGetAllText", "DapiCommunicate",
                                      "DapiCommunicate", "DapiUnregister", "KillDDE"}));
    // Seven calls were made, but KillDDE takes no title, which leaves six.
    QCOMPARE(link.titles.size(), 6);
    for (const QByteArray &title : std::as_const(link.titles))
        QCOMPARE(title, QByteArray(CardGlob::kAppTitle));
}

void TestCardGlob::chatDelivery_data()
{
    QTest::addColumn<QList<QByteArray>>("deliveries"); // "<null>" passes a null pointer
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QByteArray>("chat"); // the buffer afterwards; "before" was in it
    QTest::newRow("bytes kept as delivered")
        << QList<QByteArray>{"Tote: \xa5 hello\r\nBob: hi\x81"} << true << QByteArray("Tote: \xa5 hello\r\nBob: hi\x81");
    // An empty chat is still a delivery; the optional then holds an empty array instead of
    // nothing.
    QTest::newRow("empty chat") << QList<QByteArray>{""} << true << QByteArray();
    QTest::newRow("never called") << QList<QByteArray>{} << false << QByteArray("before");
    QTest::newRow("null pointer") << QList<QByteArray>{"<null>"} << false << QByteArray("before");
    QTest::newRow("twice: the second replaces the first") << QList<QByteArray>{"a long first chat", "second"}
                                                          << true << QByteArray("second");
    QTest::newRow("shorter, then longer than the buffer's room")
        << QList<QByteArray>{"x", QByteArray(100000, 'y')} << true << QByteArray(100000, 'y');
}

void TestCardGlob::chatDelivery()
{
    QFETCH(QList<QByteArray>, deliveries);
    QFETCH(bool, delivered);
    QFETCH(QByteArray, chat);
    link.text("before");

    // Overrides the chat call so that one fetch can deliver several times, once, or not at all.
    struct DeliveringLink : RecordingLink {
        QList<QByteArray> deliveries;
        void getAllText(char *) override
        {
            for (const QByteArray &d : std::as_const(deliveries))
                text(d == "<null>" ? nullptr : d.constData());
        }
    } deliverer;
    deliverer.deliveries = deliveries;
    // Opening leaves the chat buffer as it was: the rows without a delivery still find "before" in
    // it, put there through the other link.
    CardGlob::open(deliverer);
    const std::optional<QByteArray> fetched = CardGlob::fetchChat(deliverer);
    QCOMPARE(fetched.has_value(), delivered);
    if (fetched)
        QCOMPARE(*fetched, chat);
    QCOMPARE(CardGlob::rawChat(), chat);
    CardGlob::close(deliverer);
}

void TestCardGlob::oneTry_data()
{
    QTest::addColumn<QByteArray>("before"); // the status cell before the try
    QTest::addColumn<QList<QByteArray>>("reported"); // during the try
    QTest::addColumn<Try>("outcome");
    QTest::newRow("taken") << QByteArray("0") << QList<QByteArray>{"0"} << Try::Taken;
    QTest::newRow("busy") << QByteArray("0") << QList<QByteArray>{"6"} << Try::Busy;
    QTest::newRow("busy with a space") << QByteArray("0") << QList<QByteArray>{" 6"} << Try::Busy;
    QTest::newRow("6.5 is not busy") << QByteArray("0") << QList<QByteArray>{"6.5"} << Try::Taken;
    // The report equals what the cell already held and still counts as an answer, so comparing the
    // cell before and after would not be enough.
    QTest::newRow("7 is not busy") << QByteArray("7") << QList<QByteArray>{"7"} << Try::Taken;
    QTest::newRow("busy, then taken in one call") << QByteArray("0") << QList<QByteArray>{"6", "0"} << Try::Taken;
    QTest::newRow("no status: unanswered") << QByteArray("0") << QList<QByteArray>{} << Try::Unanswered;
    // No report leaves the cell at 6, and a cell of 6 reads as busy whether or not it is new; with
    // 0 in it, the row above gives Unanswered.
    QTest::newRow("no status after a busy one: still busy") << QByteArray("6") << QList<QByteArray>{} << Try::Busy;
}

void TestCardGlob::oneTry()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<QByteArray>, reported);
    QFETCH(Try, outcome);
    link.status(before.constData());
    // Runs inside the library's call, so the reports have arrived before trySendToHost() works out
    // its outcome.
    link.onCommunicate = [&](char *, char *) {
        for (const QByteArray &s : std::as_const(reported))
            link.status(s.constData());
    };
    QCOMPARE(CardGlob::trySendToHost(link, kTote, kBet), outcome);
    QCOMPARE(link.sent.size(), 1);
    QCOMPARE(link.sent[0].mode, 2L);
    QCOMPARE(link.sent[0].name, QByteArray("Tote"));
    QCOMPARE(link.sent[0].text, QByteArray("Bet 100 on 9 Win"));
}

void TestCardGlob::libraryWritesAreNotResent()
{
    // What the library writes into the buffers goes nowhere: each try hands
    // over the message as the player listed it, so a reported bet is the
    // bet that went.
    link.statuses = {"6", "0"};
    // In the one-byte encoding "Bet ¥5" has six bytes: index 4 is the yen sign and index 3 the
    // space before it, so the zero at 3 cuts the message to "Bet". The writes stay inside the
    // buffer.
    link.onCommunicate = [](char *name, char *text) {
        name[0] = 'R';
        text[4] = '9';
        text[3] = '\0';
    };
    QCOMPARE(CardGlob::trySendToHost(link, kTote, QString::fromUtf8("Bet ¥5")), Try::Busy);
    QCOMPARE(CardGlob::trySendToHost(link, kTote, QString::fromUtf8("Bet ¥5")), Try::Taken);
    QCOMPARE(link.sent.size(), 2);
    for (const auto &m : std::as_const(link.sent)) {
        QCOMPARE(m.name, QByteArray("Tote"));
        // The literal is split because a hex escape takes in every hex digit after it, so the 5
        // would become part of the escape.
        QCOMPARE(m.text, QByteArray("Bet \xa5" "5"));
    }
}

void TestCardGlob::callbacksAfterCloseAreIgnored()
{
    link.text("open");
    CardGlob::close(link);
    QCOMPARE(link.calls.mid(2), QStringList({"DapiUnregister", "KillDDE"}));
    link.status("6");
    link.text("closed");
    QCOMPARE(CardGlob::statusCell(), QStringLiteral("0"));
    QCOMPARE(CardGlob::rawChat(), QByteArray("open"));
    // Nothing is called once the link is closed, and a second close does nothing.
    QVERIFY(!CardGlob::fetchChat(link));
    QCOMPARE(CardGlob::trySendToHost(link, kTote, kBet), Try::NoLink);
    CardGlob::close(link);
    // Still the two calls of init() and the two of the first close.
    QCOMPARE(link.calls.size(), 4);
}

void TestCardGlob::callbacksFromAnotherThreadAreIgnored()
{
    link.text("ours");
    // join() ends the other thread before the checks, so the callbacks have run by then and were
    // dropped because of their thread, not missed by timing.
    std::thread([this] {
        link.status("6");
        link.text("theirs");
    }).join();
    QCOMPARE(CardGlob::statusCell(), QStringLiteral("0"));
    QCOMPARE(CardGlob::rawChat(), QByteArray("ours"));
}

void TestCardGlob::closeDuringACallWaitsForIt()
{
    // A library that runs the window's events while it works may let the
    // window close during the call: the link closes when the call returns.
    QStringList callsAtClose;
    link.onCommunicate = [&](char *, char *) {
        CardGlob::close(link);
        // Copied straight after close() returns, to show that it has made no call of its own yet.
        callsAtClose = link.calls;
        link.status("0"); // too late: the link is closing
    };
    link.status("6");
    // The cell was set to 6 before the call and the late "0" is dropped, so the outcome is Busy.
    QCOMPARE(CardGlob::trySendToHost(link, kTote, kBet), Try::Busy);
    QCOMPARE(callsAtClose.last(), QStringLiteral("DapiCommunicate"));
    QCOMPARE(link.calls.mid(callsAtClose.size()), QStringList({"DapiUnregister", "KillDDE"}));
    QVERIFY(!CardGlob::isOpen());
}

void TestCardGlob::noCallInsideACall()
{
    // Both start with values that a refused call does not give, so the checks below can see that
    // the nested calls returned.
    std::optional<QByteArray> fetched = QByteArray("untouched");
    Try nested = Try::Taken;
    link.chatText = QByteArray("chat");
    link.onCommunicate = [&](char *, char *) {
        fetched = CardGlob::fetchChat(link);
        // A nested send that got through would run this hook again, and so on without end.
        nested = CardGlob::trySendToHost(link, kTote, kBet);
    };
    link.statuses = {"0"};
    QCOMPARE(CardGlob::trySendToHost(link, kTote, kBet), Try::Taken);
    QVERIFY(!fetched);
    QCOMPARE(nested, Try::NoLink);
    QCOMPARE(link.calls.count(QStringLiteral("DapiCommunicate")), 1);
    QCOMPARE(link.calls.count(QStringLiteral("DapiGetAllText")), 0);
}

void TestCardGlob::missingLibrary()
{
    LoadedLinkLibrary missing(QStringList{QStringLiteral("/nonexistent/libwadapi.so")});
    QVERIFY(!missing.available());
    QVERIFY(missing.errorString().contains(QStringLiteral("/nonexistent/libwadapi.so")));
    // Every call is harmless, and a send says that nothing was called.
    CardGlob::open(missing);
    QVERIFY(!CardGlob::fetchChat(missing));
    QCOMPARE(CardGlob::trySendToHost(missing, kTote, kBet), Try::NoLink);
    CardGlob::close(missing);
}

void TestCardGlob::incompleteLibrary()
{
    // Qt Test's own library loads fine but has none of the six entry points.
    const QString qtTest = QStringLiteral(CARD_QTTEST_LIBRARY);
    LoadedLinkLibrary incomplete(QStringList{qtTest});
    QVERIFY(!incomplete.available());
    CardGlob::open(incomplete);
    QCOMPARE(CardGlob::trySendToHost(incomplete, kTote, kBet), Try::NoLink);
    CardGlob::close(incomplete);
}

QTEST_GUILESS_MAIN(TestCardGlob)
#include "tst_cardglob.moc"
