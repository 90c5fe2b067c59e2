// Where the race card finds its link library by default: beside its own
// executable, and never through the system's search (the library path on
// Linux, PATH and the current folder on Windows), where a file the player
// never chose could be found. A probe program, copied into a folder of the
// test's making, loads the library as the card does; two marker builds of a
// library, each under the link library's file name, tell which one it found.
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Absolute, as TestPaths.h makes its paths: under Wine they come without a
// drive letter.
const QString kProbe = QFileInfo(QStringLiteral(CARD_LINK_PROBE)).absoluteFilePath();
const QString kBesideMarker = QFileInfo(QStringLiteral(CARD_MARKER_BESIDE)).absoluteFilePath();
const QString kSearchedMarker = QFileInfo(QStringLiteral(CARD_MARKER_SEARCHED)).absoluteFilePath();

#ifdef Q_OS_WIN
constexpr char kSearchVariable[] = "PATH";
constexpr QChar kSearchSeparator = u';';
#else
constexpr char kSearchVariable[] = "LD_LIBRARY_PATH";
constexpr QChar kSearchSeparator = u':';
#endif

// Copies a file into a folder under its own name.
bool copyInto(const QString &file, const QTemporaryDir &folder)
{
    return QFile::copy(file, folder.filePath(QFileInfo(file).fileName()));
}

} // namespace

class TestLinkSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void libraryFound_data();
    void libraryFound();

private:
    // The probe's working folder, empty, since Windows searches it too; one
    // for every row, as under Wine a folder stays in use for a moment after
    // the program working in it has ended.
    QTemporaryDir workingFolder_;
    // A working folder that holds a library of its own.
    QTemporaryDir libraryFolder_;
};

void TestLinkSearch::libraryFound_data()
{
    QTest::addColumn<bool>("beside");   // a marker beside the program
    QTest::addColumn<bool>("searched"); // a marker in a folder of the system's search
    QTest::addColumn<bool>("working"); // a marker in the probe's working folder
    QTest::addColumn<QByteArray>("found");
    QTest::newRow("beside wins over the search") << true << true << false << QByteArray("beside");
    QTest::newRow("none beside: the search is never used") << false << true << false << QByteArray();
    QTest::newRow("none beside: the working folder is never used") << false << false << true << QByteArray();
    QTest::newRow("beside alone") << true << false << false << QByteArray("beside");
    QTest::newRow("nowhere") << false << false << false << QByteArray();
}

void TestLinkSearch::libraryFound()
{
    QFETCH(bool, beside);
    QFETCH(bool, searched);
    QFETCH(bool, working);
    QFETCH(QByteArray, found);
    QTemporaryDir program;
    QTemporaryDir search;
    QVERIFY(program.isValid() && search.isValid() && workingFolder_.isValid() && libraryFolder_.isValid());
    if (working && !QFileInfo::exists(libraryFolder_.filePath(QFileInfo(kSearchedMarker).fileName())))
        QVERIFY(copyInto(kSearchedMarker, libraryFolder_));
    QVERIFY(copyInto(kProbe, program));
    if (beside)
        QVERIFY(copyInto(kBesideMarker, program));
    if (searched)
        QVERIFY(copyInto(kSearchedMarker, search));

    // The search folder comes first; the rest of the search stays, since
    // on Windows it is also where the probe finds Qt's own libraries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString rest = env.value(QLatin1String(kSearchVariable));
    env.insert(QLatin1String(kSearchVariable),
               QDir::toNativeSeparators(search.path()) + (rest.isEmpty() ? QString() : kSearchSeparator + rest));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(working ? libraryFolder_.path() : workingFolder_.path());
    probe.start(program.filePath(QFileInfo(kProbe).fileName()), QStringList());
    QVERIFY2(probe.waitForFinished(-1), qPrintable(probe.errorString()));
    const QByteArray said = probe.readAllStandardError();
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, said.constData());
    QCOMPARE(probe.readAllStandardOutput(), found);
}

QTEST_GUILESS_MAIN(TestLinkSearch)
#include "tst_linksearch.moc"
