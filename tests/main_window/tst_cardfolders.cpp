/*
 * Checks where the card puts its files and how it finds out whether a folder can be written. The
 * table test hands placeCardFiles a FolderFacts whose answers about files and folders come from
 * lists in the row, so the paths in the rows need not exist. The two other tests call
 * folderTakesFiles on real temporary folders, since its answer depends on what the file system
 * allows.
 */
#include <QTest>

#include "main_window/CardFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace card;

class TestCardFolders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placed_data();
    void placed();
    void probeLeavesNothingBehind();
    void folderThatCannotBeWritten();
};

namespace {

const QString kPerUser = QStringLiteral("/home/player/.local/share/Corvenna/Race Card");
const QString kCard = QStringLiteral("/games/racecard");
const QString kStartedIn = QStringLiteral("/home/player/desktop");

} // namespace

void TestCardFolders::placed_data()
{
    QTest::addColumn<bool>("named");              // the folder given by --data-folder
    QTest::addColumn<QString>("workFolder");
    QTest::addColumn<QStringList>("files");      // that exist
    QTest::addColumn<QStringList>("unwritable"); // folders
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("portable");
    QTest::addColumn<bool>("portableRefused");
    QTest::addColumn<bool>("dataWritable");
    QTest::addColumn<bool>("workWritable");
    QTest::addColumn<QString>("olderPreferences");

    const QString marker = kCard + QStringLiteral("/RaceCardPortable.txt");
    const QString older = kStartedIn + QStringLiteral("/RaceCard.ini");
    // Values go in the order of the columns above, and each must have its column's exact type,
    // hence QString() rather than a bare literal for "no older preferences".
    QTest::newRow("per user, whatever the folder started in")
        << false << kStartedIn << QStringList() << QStringList() << kPerUser << false << false << true << true << QString();
    QTest::newRow("portable: beside the card")
        << false << kStartedIn << QStringList{marker} << QStringList() << kCard << true << false << true << true << QString();
    // dataWritable is true here because it speaks of the per-user folder fallen back to, not of
    // the refused one.
    QTest::newRow("portable in a folder that cannot be written: per user, told")
        << false << kStartedIn << QStringList{marker} << QStringList{kCard} << kPerUser << false << true << true << true
        << QString();
    // The older file is only reported, by its path; the data folder stays the per-user one.
    QTest::newRow("an older card's RaceCard.ini where the card starts: Follow only")
        << false << kStartedIn << QStringList{older} << QStringList() << kPerUser << false << false << true << true << older;
    QTest::newRow("an older card's file, once the player has one of their own: ignored")
        << false << kStartedIn << QStringList{older, kPerUser + QStringLiteral("/RaceCard.ini")} << QStringList() << kPerUser
        << false << false << true << true << QString();
    // Work folder and data folder are both kCard here, so the RaceCard.ini found there must not be
    // reported as an older card's.
    QTest::newRow("started in the portable card's own folder: its file is its own")
        << false << kCard << QStringList{marker, kCard + QStringLiteral("/RaceCard.ini")} << QStringList() << kCard << true
        << false << true << true << QString();
    // There is no second fallback: the data folder stays kPerUser and only dataWritable turns
    // false.
    QTest::newRow("per-user folder that cannot be written: told")
        << false << kStartedIn << QStringList() << QStringList{kPerUser} << kPerUser << false << false << false << true
        << QString();
    // The same unwritable kCard as in the refused portable case, but without the marker:
    // portableRefused stays false and only workWritable drops.
    QTest::newRow("started in a folder that cannot be written: told")
        << false << kCard << QStringList() << QStringList{kCard} << kPerUser << false << false << true << false << QString();
    // The practice card's own folder wins over a portable card's.
    QTest::newRow("a folder named for this run, portable or not")
        << true << kStartedIn << QStringList{marker} << QStringList() << kPerUser << false << false << true << true
        << QString();
}

void TestCardFolders::placed()
{
    QFETCH(bool, named);
    QFETCH(QString, workFolder);
    QFETCH(QStringList, files);
    QFETCH(QStringList, unwritable);
    FolderFacts facts;
    facts.perUser = kPerUser;
    facts.named = named;
    facts.cardFolder = kCard;
    facts.workFolder = workFolder;
    // Both answers compare whole strings, so a path spelt differently from the row's counts as
    // writable and as missing.
    facts.writable = [&](const QString &folder) { return !unwritable.contains(folder); };
    facts.exists = [&](const QString &file) { return files.contains(file); };

    const CardFiles placed = placeCardFiles(facts);
    // QTEST compares with the current row's column of that name, which is why the expected values
    // are not fetched above.
    QTEST(placed.dataFolder, "dataFolder");
    QCOMPARE(placed.workFolder, workFolder);
    QTEST(placed.portable, "portable");
    QTEST(placed.portableRefused, "portableRefused");
    QTEST(placed.dataWritable, "dataWritable");
    QTEST(placed.workWritable, "workWritable");
    QTEST(placed.olderPreferences, "olderPreferences");
}

// The check before the first bet makes the folder when it is missing and
// leaves nothing of its own in it.
void TestCardFolders::probeLeavesNothingBehind()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Corvenna/Race Card"));
    QVERIFY(folderTakesFiles(folder));
    // Hidden and System are asked for as well, so that a leftover dot file would count.
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

void TestCardFolders::folderThatCannotBeWritten()
{
    // A file where the folder would be: no one, root included, makes files in it.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!folderTakesFiles(blocker.fileName()));
    QVERIFY(!folderTakesFiles(blocker.fileName() + QStringLiteral("/inside")));

    // A record the folder holds that cannot be appended to.
    const QString record = dir.filePath(QStringLiteral("RaceCardBets.txt"));
    // The temporary folder itself still takes new files, so a refusal can only come from the
    // record.
    QVERIFY(QDir(dir.path()).mkpath(record)); // a folder in the record's place
    QVERIFY(!folderTakesFiles(dir.path()));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCardFolders)
#include "tst_cardfolders.moc"
