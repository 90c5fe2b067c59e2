#include <QTest>

#include "betting/SendProgress.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace card;
using card::test::RecordingLink;
using card::test::WindowFixture;

// Windows' logoff and shut-down end the card with no close of its window
// (Qt's aboutToQuit at WM_ENDSESSION, after which the process is gone): it
// must leave everything as a player's close does, before the signal returns.
class TestSessionEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsAsACloseDoes_data();
    void endsAsACloseDoes();
};

void TestSessionEnd::endsAsACloseDoes_data()
{
    QTest::addColumn<bool>("sessionEnds"); // else the player closes the window
    QTest::newRow("the player closes the window") << false;
    QTest::newRow("Windows ends the session") << true;
}

void TestSessionEnd::endsAsACloseDoes()
{
    QFETCH(bool, sessionEnds);
    QTemporaryDir work;
    QTemporaryDir data;
    // The client stays busy: the send is under way when the end comes.
    const SendPatience patience{20, 100, 60000, 100};
    WindowFixture fixture(WindowFolders(QDir(work.path()), QDir(data.path())), patience);
    RecordingLink &link = fixture.link();
    link.onCommunicate = [&link](char *, char *) { link.status("6"); };
    QVERIFY(fixture.showActive());
    const auto &card = fixture.driver();
    card.enter("HostName", QStringLiteral("Bookie"));
    card.addBet(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("Win"));
    card.addBet(QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("Win"));
    card.click("SendBet");
    const auto *progress = fixture.window().findChild<SendProgress *>();
    QVERIFY(progress && progress->isSending());

    if (sessionEnds)
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    else
        fixture.window().close();

    // At once: nothing after this runs when a session ends.
    QVERIFY(!progress->isSending());
    QVERIFY(!fixture.window().isVisible());
    const qsizetype unregistered = link.calls.indexOf(QStringLiteral("DapiUnregister"));
    QVERIFY(unregistered > 0);
    QCOMPARE(link.calls.mid(unregistered), QStringList({"DapiUnregister", "KillDDE"}));
    QVERIFY(test::readFile(QDir(work.path()).filePath(QStringLiteral("DazaRovu.ini")))
                .startsWith("[Corvenna Race Card Program]\r\n"));
    const QList<QByteArray> record =
        test::readFile(QDir(data.path()).filePath(QStringLiteral("RaceCardBets.txt"))).trimmed().split('\n');
    QCOMPARE(record.size(), 2);
    for (const QByteArray &line : record) {
        QVERIFY2(line.trimmed().endsWith("\tnot sent"), line.constData());
        QVERIFY2(line.contains("\tBookie\t"), line.constData());
    }
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
