#include <QTest>

#include "link/CardGlob.h"
#include "link/LibraryLink.h"
#include "support/RecordingLink.h"

using namespace card;
using card::test::RecordingLink;

class TestCardGlob : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void statusCell_data();
    void statusCell();
    void openAndCloseOrder();
    void textCallbackReplacesBuffer();
    void sendRepeatsWhileBusy_data();
    void sendRepeatsWhileBusy();
    void staleBusyIsBounded();
    void bufferWrittenBackIsResent();
    void missingLibrary();
    void incompleteLibrary();

private:
    RecordingLink link;
};

void TestCardGlob::init()
{
    link = RecordingLink();
    CardGlob::open(link);
    CardGlob::statusCallback("0");
}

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
}

void TestCardGlob::statusCell()
{
    QFETCH(QByteArray, reported);
    QFETCH(QString, stored);
    link.status(reported.constData());
    QCOMPARE(CardGlob::statusCell(), stored);
}

void TestCardGlob::openAndCloseOrder()
{
    CardGlob::close(link);
    QCOMPARE(link.calls, QStringList({"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
}

void TestCardGlob::textCallbackReplacesBuffer()
{
    link.chatText = QByteArray("Tote: \xa5 hello\r\nBob: hi");
    QCOMPARE(CardGlob::fetchChat(link), QString::fromUtf8("Tote: ¥ hello\r\nBob: hi"));
    link.chatText = QByteArray("");
    QCOMPARE(CardGlob::fetchChat(link), QString());
}

void TestCardGlob::sendRepeatsWhileBusy_data()
{
    QTest::addColumn<QList<QByteArray>>("statuses");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("at once") << QList<QByteArray>{"0"} << 1 << true;
    QTest::newRow("busy twice") << QList<QByteArray>{"6", " 6", "0"} << 3 << true;
    QTest::newRow("6.5 is not busy") << QList<QByteArray>{"6.5"} << 1 << true;
    QTest::newRow("7 is not busy") << QList<QByteArray>{"7"} << 1 << true;
    QList<QByteArray> forever;
    for (int i = 0; i < CardGlob::kMaxSendAttempts + 5; ++i)
        forever << "6";
    QTest::newRow("busy for good") << forever << CardGlob::kMaxSendAttempts << false;
}

void TestCardGlob::sendRepeatsWhileBusy()
{
    QFETCH(QList<QByteArray>, statuses);
    QFETCH(int, attempts);
    QFETCH(bool, delivered);
    link.statuses.assign(statuses.begin(), statuses.end());
    QCOMPARE(CardGlob::sendToHost(link, QStringLiteral("Tote"), QStringLiteral("Bet 100 on 9 Win")), delivered);
    QCOMPARE(link.sent.size(), attempts);
    for (const auto &m : link.sent) {
        QCOMPARE(m.mode, 2L);
        QCOMPARE(m.name, QByteArray("Tote"));
        QCOMPARE(m.text, QByteArray("Bet 100 on 9 Win"));
    }
}

void TestCardGlob::staleBusyIsBounded()
{
    // A busy status left from an earlier exchange, and a library that never
    // reports again: the send gives up instead of spinning for ever.
    link.status("6");
    QVERIFY(!CardGlob::sendToHost(link, QStringLiteral("Tote"), QStringLiteral("x")));
    QCOMPARE(link.sent.size(), CardGlob::kMaxSendAttempts);
    // A later report frees it.
    link.statuses = {"0"};
    QVERIFY(CardGlob::sendToHost(link, QStringLiteral("Tote"), QStringLiteral("x")));
}

void TestCardGlob::bufferWrittenBackIsResent()
{
    link.statuses = {"6", "0"};
    link.onCommunicate = [](char *name, char *text) {
        if (text[0] == 'B') {
            name[0] = 'R';
            text[0] = 'b';
            text[3] = '\0'; // the library may shorten the text too
        }
    };
    QVERIFY(CardGlob::sendToHost(link, QStringLiteral("Tote"), QString::fromUtf8("Bet ¥5")));
    QCOMPARE(link.sent.size(), 2);
    QCOMPARE(link.sent[0].text, QByteArray("Bet \xa5" "5"));
    QCOMPARE(link.sent[1].name, QByteArray("Rote"));
    QCOMPARE(link.sent[1].text, QByteArray("bet"));
}

void TestCardGlob::missingLibrary()
{
    LibraryLink missing(QStringList{QStringLiteral("/nonexistent/libwadapi.so")});
    QVERIFY(!missing.available());
    QVERIFY(missing.errorString().contains(QStringLiteral("/nonexistent/libwadapi.so")));
    // Every call is harmless, and a send reports that nothing went out.
    CardGlob::open(missing);
    CardGlob::fetchChat(missing);
    QVERIFY(!CardGlob::sendToHost(missing, QStringLiteral("Tote"), QStringLiteral("x")));
    CardGlob::close(missing);
}

void TestCardGlob::incompleteLibrary()
{
    // Qt Test's own library loads fine but has none of the six entry points.
    const QString qtTest = QStringLiteral(CARD_QTTEST_LIBRARY);
    LibraryLink incomplete(QStringList{qtTest});
    QVERIFY(!incomplete.available());
    QVERIFY(!CardGlob::sendToHost(incomplete, QStringLiteral("Tote"), QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestCardGlob)
#include "tst_cardglob.moc"
