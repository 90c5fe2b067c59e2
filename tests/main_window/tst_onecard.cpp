#include <QTest>

#include "main_window/OneCard.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace card;

class TestOneCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lockDecides();
    void lockOfACardThatHasGone();
    void secondStartEnds();
};

void TestOneCard::lockDecides()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Corvenna/Race Card"));
    {
        const OneCardLock first(folder);
        QCOMPARE(first.outcome(), OneCardLock::Outcome::Alone);
        const OneCardLock second(folder);
        QCOMPARE(second.outcome(), OneCardLock::Outcome::AnotherRunning);
        QCOMPARE(second.otherProcess(), QCoreApplication::applicationPid());
    }
    // Let go when the first card ends.
    QCOMPARE(OneCardLock(folder).outcome(), OneCardLock::Outcome::Alone);

    // A folder that cannot be made: the card runs, unguarded.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(OneCardLock(blocker.fileName()).outcome(), OneCardLock::Outcome::NoLock);
}

// A card that was killed left its lock behind: the next start takes it
// over, as its process is gone.
void TestOneCard::lockOfACardThatHasGone()
{
    QTemporaryDir data;
    QTemporaryDir work;
    QProcess gone;
    gone.setWorkingDirectory(work.path());
    gone.start(QStringLiteral(CARD_EXECUTABLE), {QStringLiteral("--data-folder"), data.path(),
                                                 QStringLiteral("--link-library"), test::kPracticeLibrary});
    QVERIFY(gone.waitForStarted());
    const QString lock = data.filePath(QLatin1String(kOneCardLockFile));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(lock).size() > 0, 60000);
    gone.kill();
    QVERIFY(gone.waitForFinished(60000));
    QVERIFY(QFileInfo::exists(lock));
    QCOMPARE(OneCardLock(data.path()).outcome(), OneCardLock::Outcome::Alone);
}

// The card itself, started twice for one player: the second start ends at
// once, with success, and leaves the first running.
void TestOneCard::secondStartEnds()
{
    QTemporaryDir data;
    QTemporaryDir work;
    const QStringList arguments{QStringLiteral("--data-folder"), data.path(),
                                QStringLiteral("--link-library"), test::kPracticeLibrary};
    QProcess first;
    first.setWorkingDirectory(work.path());
    first.start(QStringLiteral(CARD_EXECUTABLE), arguments);
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data.filePath(QLatin1String(kOneCardLockFile))), 60000);

    QProcess second;
    second.setWorkingDirectory(work.path());
    second.start(QStringLiteral(CARD_EXECUTABLE), arguments);
    QVERIFY(second.waitForFinished(60000));
    const QByteArray said = second.readAllStandardError();
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(said.contains("running already"), said.constData());
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    QVERIFY(first.waitForFinished(60000));
}

QTEST_GUILESS_MAIN(TestOneCard)
#include "tst_onecard.moc"
