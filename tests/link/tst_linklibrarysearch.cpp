// The order in which the card looks for its link library, as a table over
// real files: copies of the practice library placed beside the card, in a
// remembered place, beside a running program and where the player chose one,
// a marker library that lacks an entry point, and in every row a copy in the
// current folder, which must never be tried. The check that loads each
// candidate is the card's own, recorded on its way.
#include "link/LinkLibrarySearch.h"
#include "link/RunningPrograms.h"
#include "support/TestPaths.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using card::LinkChoice;
using card::LinkFileState;

namespace {

const QString kLacking = QFileInfo(QStringLiteral(CARD_MARKER_LACKING)).absoluteFilePath();
const QString kName = QString::fromLatin1(card::kLinkLibraryName);

} // namespace

class TestLinkLibrarySearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void order_data();
    void order();
    void trust_data();
    void trust();
    void runningProgramsSeen();

private:
    QString folder(const QString &key) const { return root_->filePath(key); }
    // Puts a copy of file in folder key under name (the link library's by
    // default); nothing for an empty file.
    bool place(const QString &key, const QString &file, const QString &name = kName) const;

    // Fresh for every row: Windows keeps a loaded library's file from being
    // removed, and a path once loaded stays bound to that library.
    std::unique_ptr<QTemporaryDir> root_;
    QString startFolder_;
};

bool TestLinkLibrarySearch::place(const QString &key, const QString &file, const QString &name) const
{
    return file.isEmpty() || QFile::copy(file, QDir(folder(key)).filePath(name));
}

void TestLinkLibrarySearch::initTestCase()
{
    startFolder_ = QDir::currentPath();
}

void TestLinkLibrarySearch::init()
{
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    for (const char *key : {"card", "remembered", "client", "chosen", "named", "current"})
        QVERIFY(QDir(root_->path()).mkpath(QLatin1String(key)));
    QVERIFY(place(QStringLiteral("current"), card::test::kPracticeLibrary));
    QVERIFY(QDir::setCurrent(folder(QStringLiteral("current"))));
}

void TestLinkLibrarySearch::cleanup()
{
    QDir::setCurrent(startFolder_);
}

void TestLinkLibrarySearch::order_data()
{
    // Where a practice library lies (beside the card, remembered, beside a
    // running program), what the player chose or named, and what follows.
    // "gone" remembers a library whose file has been taken away; "lacking"
    // is a file named as the link library without every entry point,
    // "other name" the practice library under another name.
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QString>("remembered"); // "", "there", "gone"
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("chosen");  // "", "practice", "lacking", "other name"
    QTest::addColumn<QString>("named");   // on the command line: "", "practice", "missing"
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("where");   // the folder of the path chosen or offered
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("gone");       // the remembered library reported gone
    QTest::addColumn<int>("refused");

    using S = LinkChoice::Step;
    using F = LinkChoice::From;
    const int ok = int(LinkFileState::Usable);
    QTest::newRow("beside the card wins over the rest")
        << true << "there" << true << "" << "" << int(S::Load) << int(F::BesideCard) << "card" << false << false << ok;
    QTest::newRow("none beside: the remembered one")
        << false << "there" << true << "" << "" << int(S::Load) << int(F::Remembered) << "remembered" << false
        << false << ok;
    QTest::newRow("beside a running program: offered, not loaded")
        << false << "" << true << "" << "" << int(S::Ask) << int(F::RunningProgram) << "client" << false << false
        << ok;
    QTest::newRow("a remembered one gone: said, and the running program's offered")
        << false << "gone" << true << "" << "" << int(S::Ask) << int(F::RunningProgram) << "client" << false << true
        << ok;
    QTest::newRow("a remembered one gone, nothing else")
        << false << "gone" << false << "" << "" << int(S::None) << int(F::Nowhere) << "" << false << true << ok;
    QTest::newRow("only the current folder holds one: never tried")
        << false << "" << false << "" << "" << int(S::None) << int(F::Nowhere) << "" << false << false << ok;
    QTest::newRow("chosen in the dialog: loaded and remembered")
        << false << "gone" << false << "practice" << "" << int(S::Load) << int(F::Chosen) << "chosen" << true
        << false << ok;
    QTest::newRow("a chosen file that lacks an entry point: refused")
        << false << "" << true << "lacking" << "" << int(S::None) << int(F::Chosen) << "chosen" << false << false
        << int(LinkFileState::LacksEntryPoint);
    QTest::newRow("a chosen file named otherwise: refused unloaded")
        << false << "" << false << "other name" << "" << int(S::None) << int(F::Chosen) << "chosen" << false
        << false << int(LinkFileState::WrongName);
    QTest::newRow("named on the command line: wins, for this run only")
        << true << "there" << true << "" << "practice" << int(S::Load) << int(F::CommandLine) << "named" << false
        << false << ok;
    QTest::newRow("named on the command line but missing: nothing else tried")
        << true << "there" << true << "" << "missing" << int(S::None) << int(F::CommandLine) << "named" << false
        << false << int(LinkFileState::Missing);
}

void TestLinkLibrarySearch::order()
{
    QFETCH(bool, beside);
    QFETCH(QString, remembered);
    QFETCH(bool, running);
    QFETCH(QString, chosen);
    QFETCH(QString, named);
    QFETCH(int, step);
    QFETCH(int, from);
    QFETCH(QString, where);
    QFETCH(bool, remember);
    QFETCH(bool, gone);
    QFETCH(int, refused);

    const QString practice = card::test::kPracticeLibrary;
    QVERIFY(place(QStringLiteral("card"), beside ? practice : QString()));
    QVERIFY(place(QStringLiteral("remembered"), remembered == QLatin1String("there") ? practice : QString()));
    QVERIFY(place(QStringLiteral("client"), running ? practice : QString()));
    const QString chosenFile = chosen == QLatin1String("lacking") ? kLacking : practice;
    const QString chosenName = chosen == QLatin1String("other name") ? QStringLiteral("other.dll") : kName;
    if (!chosen.isEmpty())
        QVERIFY(place(QStringLiteral("chosen"), chosenFile, chosenName));
    QVERIFY(place(QStringLiteral("named"), named == QLatin1String("practice") ? practice : QString()));

    card::LinkSearch search;
    search.cardFolder = folder(QStringLiteral("card"));
    if (!remembered.isEmpty()) {
        search.remembered = QDir(folder(QStringLiteral("remembered"))).filePath(kName);
        search.rememberedIdentity = card::identityOf(search.remembered);
    }
    if (!chosen.isEmpty())
        search.chosen = QDir(folder(QStringLiteral("chosen"))).filePath(chosenName);
    if (!named.isEmpty()) {
        search.commandLineGiven = true;
        search.commandLine = QDir(folder(QStringLiteral("named"))).filePath(kName);
    }
    // The card itself and the chat client run; a program started from the
    // current folder is no client of the player's choosing either way.
    search.runningProgramFolders = [this] { return QStringList{folder(QStringLiteral("card")), folder(QStringLiteral("client"))}; };

    QStringList tried;
    const LinkChoice choice = card::chooseLinkLibrary(search, [&tried](const QString &path, const card::FileIdentity &mustBe) {
        tried << path;
        return card::checkLinkLibraryFile(path, mustBe);
    });

    QCOMPARE(int(choice.step), step);
    QCOMPARE(int(choice.from), from);
    QCOMPARE(where.isEmpty() ? QString() : QFileInfo(choice.path).absolutePath(),
             where.isEmpty() ? QString() : folder(where));
    QCOMPARE(choice.remember, remember);
    QCOMPARE(!choice.goneRemembered.isEmpty(), gone);
    QCOMPARE(int(choice.refused), refused);
    // Nothing in the current folder was loaded, and a library only offered
    // was not loaded before the player said yes.
    for (const QString &path : tried) {
        QVERIFY2(QFileInfo(path).absolutePath() != folder(QStringLiteral("current")), qPrintable(path));
        if (choice.step == LinkChoice::Step::Ask)
            QVERIFY2(path != choice.path, qPrintable(path));
    }
}

void TestLinkLibrarySearch::trust_data()
{
    // What lies beside the card, what the preferences remember and how, the
    // facts of this start, and what --link-library says; then the choice.
    QTest::addColumn<QString>("beside");     // "", "practice", "lacking"
    QTest::addColumn<QString>("remembered"); // "", "kept", "unknown", "grown", "drive-relative", "root-relative", "non-ASCII"
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<bool>("network");       // every file on a network place
    QTest::addColumn<QString>("named");      // "": no option; "empty"; "folder"
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("why");
    QTest::addColumn<QString>("told");       // what the choice reports: "beside", "gone", "not qualified", ""
    QTest::addColumn<int>("refused");

    using S = LinkChoice::Step;
    using F = LinkChoice::From;
    using W = card::TrustVerdict::Why;
    const int ok = int(LinkFileState::Usable);
    QTest::newRow("remembered and unchanged: loaded")
        << "" << "kept" << false << false << "" << int(S::Load) << int(F::Remembered) << int(W::None) << "" << ok;
    QTest::newRow("in a non-ASCII folder: loaded")
        << "" << "non-ASCII" << false << false << "" << int(S::Load) << int(F::Remembered) << int(W::None) << "" << ok;
    QTest::newRow("remembered, one byte appended since: asked, not loaded")
        << "" << "grown" << false << false << "" << int(S::Ask) << int(F::Remembered) << int(W::Changed) << "" << ok;
    QTest::newRow("remembered before its identity was kept: asked")
        << "" << "unknown" << false << false << "" << int(S::Ask) << int(F::Remembered) << int(W::NotYetKnown) << ""
        << ok;
    QTest::newRow("remembered as drive-relative: refused and told")
        << "" << "drive-relative" << false << false << "" << int(S::None) << int(F::Nowhere) << int(W::None)
        << "not qualified" << ok;
#ifdef Q_OS_WIN
    QTest::newRow("remembered without its drive: refused and told")
        << "" << "root-relative" << false << false << "" << int(S::None) << int(F::Nowhere) << int(W::None)
        << "not qualified" << ok;
#endif
    QTest::newRow("elevated: even the remembered one is asked about")
        << "" << "kept" << true << false << "" << int(S::Ask) << int(F::Remembered) << int(W::Elevated) << "" << ok;
    QTest::newRow("elevated: the one beside the card is asked about")
        << "practice" << "kept" << true << false << "" << int(S::Ask) << int(F::BesideCard) << int(W::Elevated) << ""
        << ok;
    QTest::newRow("on a network place: asked, never loaded unasked")
        << "" << "kept" << false << true << "" << int(S::Ask) << int(F::Remembered) << int(W::NetworkPlace) << ""
        << ok;
    QTest::newRow("one beside the card fails the check: named, and the remembered one loaded")
        << "lacking" << "kept" << false << false << "" << int(S::Load) << int(F::Remembered) << int(W::None)
        << "beside" << ok;
    QTest::newRow("--link-library with no file: nothing loaded, nothing searched")
        << "practice" << "kept" << false << false << "empty" << int(S::None) << int(F::CommandLine) << int(W::None)
        << "" << int(LinkFileState::NoValue);
    QTest::newRow("--link-library naming a folder: nothing loaded, nothing searched")
        << "practice" << "kept" << false << false << "folder" << int(S::None) << int(F::CommandLine)
        << int(W::None) << "" << int(LinkFileState::Missing);
}

void TestLinkLibrarySearch::trust()
{
    QFETCH(QString, beside);
    QFETCH(QString, remembered);
    QFETCH(bool, elevated);
    QFETCH(bool, network);
    QFETCH(QString, named);
    QFETCH(int, step);
    QFETCH(int, from);
    QFETCH(int, why);
    QFETCH(QString, told);
    QFETCH(int, refused);

    const QString practice = card::test::kPracticeLibrary;
    QVERIFY(place(QStringLiteral("card"), beside == QLatin1String("practice") ? practice
                                          : beside == QLatin1String("lacking") ? kLacking
                                                                                : QString()));
    const QString rememberedFolder = remembered == QLatin1String("non-ASCII") ? QStringLiteral("Wörlds Äway")
                                                                              : QStringLiteral("remembered");
    QVERIFY(QDir(root_->path()).mkpath(rememberedFolder));
    QVERIFY(place(rememberedFolder, practice));
    const QString rememberedFile = QDir(folder(rememberedFolder)).filePath(kName);

    card::LinkSearch search;
    search.cardFolder = folder(QStringLiteral("card"));
    search.facts.elevated = elevated;
    search.facts.place = [network](const QString &) { return network ? card::Place::Network : card::Place::Local; };
    search.remembered = rememberedFile;
    if (remembered != QLatin1String("unknown"))
        search.rememberedIdentity = card::identityOf(rememberedFile);
    if (remembered == QLatin1String("grown")) {
        QFile file(rememberedFile);
        QVERIFY(file.open(QIODevice::Append) && file.write("\0", 1) == 1);
    }
    if (remembered == QLatin1String("drive-relative"))
        search.remembered = QStringLiteral("Z:") + kName; // on Linux, a plain relative name
    if (remembered == QLatin1String("root-relative"))
        search.remembered = QDir::toNativeSeparators(rememberedFile).mid(2);
    if (!named.isEmpty()) {
        search.commandLineGiven = true;
        // A folder under the library's own name: no file.
        const QString namedFolder = QDir(folder(QStringLiteral("named"))).filePath(kName);
        QVERIFY(QDir().mkpath(namedFolder));
        search.commandLine = named == QLatin1String("folder") ? namedFolder : QString();
    }
    search.runningProgramFolders = [this] { return QStringList{folder(QStringLiteral("client"))}; };

    QStringList tried;
    const LinkChoice choice = card::chooseLinkLibrary(search, [&tried](const QString &path, const card::FileIdentity &mustBe) {
        tried << path;
        return card::checkLinkLibraryFile(path, mustBe);
    });

    QCOMPARE(int(choice.step), step);
    QCOMPARE(int(choice.from), from);
    QCOMPARE(int(choice.why), why);
    QCOMPARE(int(choice.refused), refused);
    QCOMPARE(!choice.failedBesideCard.isEmpty(), told == QLatin1String("beside"));
    QCOMPARE(choice.rememberedNotFullyQualified, told == QLatin1String("not qualified"));
    QCOMPARE(!choice.goneRemembered.isEmpty(), told == QLatin1String("not qualified"));
    if (choice.step == LinkChoice::Step::Ask)
        QVERIFY2(!tried.contains(choice.path), qPrintable(tried.join(u'\n'))); // asked: not loaded first
    if (choice.from == LinkChoice::From::CommandLine)
        QVERIFY2(tried.isEmpty(), qPrintable(tried.join(u'\n')));
    for (const QString &path : tried)
        QVERIFY2(QFileInfo(path).absolutePath() != folder(QStringLiteral("current")), qPrintable(path));
}

void TestLinkLibrarySearch::runningProgramsSeen()
{
#ifndef Q_OS_LINUX
    QSKIP("the Windows listing is seen under Wine and in the emulated PC, not here");
#else
    // A program of this user started from a folder of the test's making.
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleep.isEmpty());
    QTemporaryDir client;
    QVERIFY(client.isValid());
    const QString copy = client.filePath(QStringLiteral("chatclient"));
    QVERIFY(QFile::copy(sleep, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    QProcess program;
    program.start(copy, {QStringLiteral("60")});
    QVERIFY(program.waitForStarted());
    const QStringList folders = card::runningProgramFolders();
    const QString name = card::runningProgramIn(QFileInfo(copy).absolutePath());
    program.kill();
    program.waitForFinished();
    QVERIFY2(folders.contains(QFileInfo(copy).absolutePath()), qPrintable(folders.join(u'\n')));
    QCOMPARE(folders.count(QFileInfo(copy).absolutePath()), 1);
    QCOMPARE(name, QStringLiteral("chatclient"));
#endif
}

QTEST_GUILESS_MAIN(TestLinkLibrarySearch)
#include "tst_linklibrarysearch.moc"
