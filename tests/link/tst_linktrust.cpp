// The one policy for what the card loads (LinkTrust.h): how a path names
// its file under Windows' rules and Linux's, what each way a file came to
// the card is let do with the facts of place and elevation set by the
// test, and a remembered file's identity against the same file changed.
#include "link/LinkTrust.h"
#include "link/LoadedLinkLibrary.h"

#include <QTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace card;

// Runs the path, trust and identity checks against tables of cases, then loads real marker
// libraries to see that a verdict and the load concern the same file. The enum types declared here
// become column types, so a table row carries the expected form, step and reason as values. Place
// and elevation are handed in through TrustFacts and the path rules as an argument, so a Windows
// path or a network place can be tested on any machine. Files are made in temporary folders, and
// identityOf supplies the state that a later judgement is compared with.
Q_DECLARE_METATYPE(card::PathForm)
Q_DECLARE_METATYPE(card::PathRules)
Q_DECLARE_METATYPE(card::Handed)
Q_DECLARE_METATYPE(card::Place)
Q_DECLARE_METATYPE(card::TrustVerdict::Step)
Q_DECLARE_METATYPE(card::TrustVerdict::Why)

class TestLinkTrust : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data();
    void forms();
    void verdicts_data();
    void verdicts();
    void aChangedFileIsAskedAbout_data();
    void aChangedFileIsAskedAbout();
    void theFileJudgedIsTheFileLoaded();
};

namespace {

// Shared by takeChat and markerOf, because the callback is a plain function and can capture
// nothing.
QByteArray g_chat;
void WADAPI_CALL takeChat(const char *text)
{
    // Copies the text up to its null byte, so it outlives the library's buffer. A second call
    // would replace the first.
    g_chat = text;
}

// Which marker a library is: the one word of its chat.
QByteArray markerOf(LoadedLinkLibrary &library)
{
    // Without this, a library that sends no chat would seem to answer with the marker of the one
    // asked before it.
    g_chat.clear();
    char title[] = "test";
    // The callback must be registered before the text is asked for. The result is read as soon as
    // getAllText returns, so the chat has to arrive during these calls.
    library.initDDE(title, nullptr, nullptr, takeChat);
    library.getAllText(title);
    return g_chat;
}

} // namespace

void TestLinkTrust::forms_data()
{
    QTest::addColumn<PathRules>("rules");
    QTest::addColumn<QString>("path");
    QTest::addColumn<PathForm>("form");
    const auto W = PathRules::Windows;
    QTest::newRow("drive and root") << W << R"(C:\Client\wadapi.dll)" << PathForm::FullyQualified;
    QTest::newRow("drive and root, forward slashes") << W << "c:/Client/wadapi.dll" << PathForm::FullyQualified;
    QTest::newRow("non-ASCII folder") << W << QStringLiteral("D:\\Wörlds Äway\\wadapi.dll")
                                      << PathForm::FullyQualified;
    // The server and share are the root here, so nothing is taken from a current folder or drive.
    QTest::newRow("share: qualified, judged by its place") << W << R"(\\server\share\wadapi.dll)"
                                                          << PathForm::FullyQualified;
    // Without a slash after the colon, Windows starts from the current folder of drive Z, so the
    // same text can name different files.
    QTest::newRow("drive-relative") << W << "Z:wadapi.dll" << PathForm::DriveRelative;
    QTest::newRow("drive alone") << W << "C:" << PathForm::DriveRelative;
    // The drive is missing, so the file depends on which drive is current.
    QTest::newRow("root-relative") << W << R"(\Client\wadapi.dll)" << PathForm::RootRelative;
    QTest::newRow("root-relative, forward slash") << W << "/Client/wadapi.dll" << PathForm::RootRelative;
    QTest::newRow("relative") << W << "wadapi.dll" << PathForm::Relative;
    QTest::newRow("dot-relative") << W << R"(.\wadapi.dll)" << PathForm::Relative;
    QTest::newRow("empty") << W << "" << PathForm::Relative;
    // This also starts with two backslashes, so it has to be told apart from a share, or it would
    // pass as fully qualified.
    QTest::newRow("\\\\?\\ form") << W << R"(\\?\C:\Client\wadapi.dll)" << PathForm::Device;
    QTest::newRow("\\\\.\\ form") << W << R"(\\.\C:\Client\wadapi.dll)" << PathForm::Device;
    QTest::newRow("\\\\?\\UNC form") << W << R"(\\?\UNC\server\share\wadapi.dll)" << PathForm::Device;
    const auto P = PathRules::Posix;
    QTest::newRow("Linux: from the root") << P << "/opt/client/libwadapi.so" << PathForm::FullyQualified;
    QTest::newRow("Linux: relative") << P << "client/libwadapi.so" << PathForm::Relative;
    // Under Linux a colon is an ordinary character in a file name, so this is a file in the
    // current folder.
    QTest::newRow("Linux: a drive means nothing") << P << "Z:libwadapi.so" << PathForm::Relative;
}

void TestLinkTrust::forms()
{
    QFETCH(PathRules, rules);
    QFETCH(QString, path);
    QFETCH(PathForm, form);
    QCOMPARE(pathForm(path, rules), form);
}

void TestLinkTrust::verdicts_data()
{
    QTest::addColumn<Handed>("handed");
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<TrustVerdict::Step>("step");
    QTest::addColumn<TrustVerdict::Why>("why");
    using S = TrustVerdict::Step;
    using W = TrustVerdict::Why;
    const Handed now = Handed::AtThisStart;
    QTest::newRow("chosen, local") << now << Place::Local << false << S::Load << W::None;
    QTest::newRow("chosen on the network, elevated: the player's word") << now << Place::Network << true
                                                                        << S::Load << W::None;
    QTest::newRow("beside the card, local") << Handed::BesideCard << Place::Local << false << S::Load << W::None;
    // The rows that ask set at most one of elevation and place against the file, so the expected
    // reason is unambiguous. Which would be named first if both applied is not fixed here.
    QTest::newRow("beside the card, elevated") << Handed::BesideCard << Place::Local << true << S::Ask << W::Elevated;
    QTest::newRow("beside the card, on a share") << Handed::BesideCard << Place::Network << false << S::Ask
                                                 << W::NetworkPlace;
    QTest::newRow("remembered, unchanged") << Handed::Remembered << Place::Local << false << S::Load << W::None;
    QTest::newRow("remembered, elevated") << Handed::Remembered << Place::Local << true << S::Ask << W::Elevated;
    QTest::newRow("remembered, on a network drive") << Handed::Remembered << Place::Network << false << S::Ask
                                                    << W::NetworkPlace;
    QTest::newRow("remembered, on a removable drive") << Handed::Remembered << Place::Removable << false << S::Ask
                                                      << W::RemovablePlace;
    // Asked about although the place is local and nothing is elevated: being offered is reason
    // enough.
    QTest::newRow("offered beside a program") << Handed::Offered << Place::Local << false << S::Ask
                                              << W::BesideProgram;
}

void TestLinkTrust::verdicts()
{
    QFETCH(Handed, handed);
    QFETCH(Place, place);
    QFETCH(bool, elevated);
    QFETCH(TrustVerdict::Step, step);
    QFETCH(TrustVerdict::Why, why);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("library"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("code") == 4);
    file.close();

    TrustFacts facts;
    facts.elevated = elevated;
    facts.place = [place](const QString &) { return place; };
    // The identity is taken from the file as it stands, so no remembered row can come out as
    // Changed.
    const TrustVerdict verdict = judgeTrust(handed, path, facts, identityOf(path));
    QCOMPARE(verdict.step, step);
    QCOMPARE(verdict.why, why);

    // Whatever the facts, a path that is not fully qualified is refused.
    const TrustVerdict relative = judgeTrust(handed, QStringLiteral("library"), facts, identityOf(path));
    // This holds for a file chosen at this start too, which loads under its full path in any
    // place.
    QCOMPARE(relative.step, TrustVerdict::Step::Refuse);
}

void TestLinkTrust::aChangedFileIsAskedAbout_data()
{
    QTest::addColumn<QByteArray>("now");     // the file's content now; it was "library code"
    QTest::addColumn<bool>("keepDate");      // its last change set back to what it was
    QTest::addColumn<bool>("known");         // its identity was kept with it
    QTest::addColumn<int>("changes");
    QTest::addColumn<TrustVerdict::Why>("why");
    using W = TrustVerdict::Why;
    QTest::newRow("unchanged") << QByteArray("library code") << true << true << 0 << W::None;
    // The size goes from 12 to 13 bytes and the hash differs, but the date is put back, so two
    // flags are expected and not ModifiedChanged.
    QTest::newRow("one byte appended") << QByteArray("library code!") << true << true
                                       << (SizeChanged | ContentChanged) << W::Changed;
    // Still 12 bytes with the old date, so only the hash can show the change.
    QTest::newRow("one byte changed, size and date kept") << QByteArray("library codE") << true << true
                                                          << int(ContentChanged) << W::Changed;
    QTest::newRow("written again the same, a new date") << QByteArray("library code") << false << true
                                                        << int(ModifiedChanged) << W::Changed;
    // With no identity to compare, no change can be reported, yet the player is still asked.
    QTest::newRow("remembered before identities were kept") << QByteArray("library code") << true << false << 0
                                                            << W::NotYetKnown;
}

void TestLinkTrust::aChangedFileIsAskedAbout()
{
    QFETCH(QByteArray, now);
    QFETCH(bool, keepDate);
    QFETCH(bool, known);
    QFETCH(int, changes);
    QFETCH(TrustVerdict::Why, why);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("library"));
    QFile file(path);
    // An hour back, so that neither this date nor the one 60 seconds later matches the moment of
    // writing.
    const QDateTime was = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("library code") == 12);
    // Flushed first, since buffered bytes written after the date was set would stamp the file
    // anew.
    QVERIFY(file.flush() && file.setFileTime(was, QFileDevice::FileModificationTime));
    file.close();
    const FileIdentity remembered = identityOf(path);
    QCOMPARE(remembered.size, 12);
    // SHA-256 gives 32 bytes, written as 64 hex digits.
    QCOMPARE(remembered.sha256.size(), 64);

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(now) == now.size());
    QVERIFY(file.flush() && file.setFileTime(keepDate ? was : was.addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    TrustFacts facts;
    facts.place = [](const QString &) { return Place::Local; };
    // An empty FileIdentity stands for a file remembered without one.
    const TrustVerdict verdict = judgeTrust(Handed::Remembered, path, facts, known ? remembered : FileIdentity());
    QCOMPARE(verdict.step, why == TrustVerdict::Why::None ? TrustVerdict::Step::Load : TrustVerdict::Step::Ask);
    QCOMPARE(verdict.why, why);
    QCOMPARE(verdict.changes, changes);
}

// Between the hash and the load another file cannot take the library's
// place: on Windows the file held refuses writes, renames and deletes; on
// Linux a file swapped in under its name is not the one loaded.
void TestLinkTrust::theFileJudgedIsTheFileLoaded()
{
    QTemporaryDir dir;
    const QString beside = QFileInfo(QStringLiteral(CARD_MARKER_BESIDE)).absoluteFilePath();
    const QString searched = QFileInfo(QStringLiteral(CARD_MARKER_SEARCHED)).absoluteFilePath();
    const QString path = dir.filePath(QFileInfo(beside).fileName());
    const QString other = dir.filePath(QStringLiteral("other"));
    QVERIFY(QFile::copy(beside, path) && QFile::copy(searched, other));
    const FileIdentity judged = identityOf(path);
    {
        // Opened before the swap below, since both the identity and the load are to come from this
        // open file.
        const HeldFile held(path);
        QVERIFY(held.isOpen());
        QCOMPARE(held.identity().sha256, judged.sha256);
#ifdef Q_OS_WIN
        QFile write(path);
        QVERIFY(!write.open(QIODevice::WriteOnly | QIODevice::Append));
        QVERIFY(!QFile::remove(path));
        QVERIFY(!QFile::rename(path, dir.filePath(QStringLiteral("moved"))));
#else
        // Removing a file on Linux takes away only its name; the held handle still reads the old
        // content while the path now leads to the other marker.
        QVERIFY(QFile::remove(path) && QFile::rename(other, path));
        QVERIFY(identityOf(path).sha256 != judged.sha256); // the swap took place
#endif
        LoadedLinkLibrary loaded(held);
        QCOMPARE(loaded.state(), LinkFileState::Usable);
        QCOMPARE(loaded.identity().sha256, judged.sha256);
        // The hash shows which bytes were read; the chat shows which library's code runs.
        QCOMPARE(markerOf(loaded), QByteArray("beside"));
    }
    // Loaded by name as the file judged: a file swapped in since is not loaded.
    const LoadedLinkLibrary again(QStringList{path}, judged);
#ifdef Q_OS_WIN
    QCOMPARE(again.state(), LinkFileState::Usable); // nothing could be swapped in
#else
    // The path now holds the other marker, whose hash differs from the one judged.
    QCOMPARE(again.state(), LinkFileState::Changed);
    QVERIFY(!again.available());
#endif
}

QTEST_GUILESS_MAIN(TestLinkTrust)
#include "tst_linktrust.moc"
