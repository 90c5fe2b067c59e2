/*
 * Checks that what the card saves to its INI files comes back intact, and that damaged or foreign
 * contents are refused instead of half used. Window positions go through writeSettings,
 * readSettings and clampToScreen, preferences through their own write functions and
 * readPreferences, and single text values through IniText, with QSettings as the independent
 * second reader and writer. Qt Test runs each _data slot first, then the slot of the same name
 * once per row. The tests share one temporary folder and keep apart by using different file names
 * in it.
 */
#include <QTest>

#include "main_window/IniText.h"
#include "main_window/Preferences.h"
#include "main_window/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

using namespace card;
// Lets WindowPosition be held in a QVariant, which addColumn and QFETCH rely on for the "applied"
// column. The macro has to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(card::WindowPosition)

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void unreadableFile();
    void writeReplacesWhatWasThere();
    void folderWithNonAsciiLetters();
    void eachPreferenceWritesItsOwnKeys();
    void oversizedPreferencesAreDamaged();
    void textValuesBothWays_data();
    void textValuesBothWays();
    void onlyTextIsTaken_data();
    void onlyTextIsTaken();

private:
    // Qt Test runs all slots on one object, so files left by one test or row are still there for
    // the next. A test that reuses a name has to truncate or remove the file first, and
    // missing.ini must not be created by any of them.
    QTemporaryDir dir;
};

// A 1280 x 1024 pixel screen.
static const QSize kScreen(19200, 15360);
// Stands for "nothing read". It can't be mistaken for a clamped result in these rows, since a
// negative left comes out of clampToScreen as 0, not -1.
static const WindowPosition kNone{-1, -1};
// A library path the reader takes: fully qualified on the system it runs on.
#ifdef Q_OS_WIN
static const QString kLibrary = QStringLiteral("C:/Client/wadapi.dll");
#else
static const QString kLibrary = QStringLiteral("/client/libwadapi.so");
#endif

// The file holds top before left, while WindowPosition takes left first: records 3795 and 6180
// give {6180, 3795}. A third, spare record must be there and be a number or empty, though its
// value is not used. The screen is 19200 x 15360 and the limits lie 1000 short of it, so left is
// kept up to 18200 and top up to 14360; a coordinate outside its range becomes 0.
void TestSettings::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<WindowPosition>("applied"); // kNone: the design position stays
    const QByteArray h = "[Corvenna Race Card Program]\r\n";
    QTest::newRow("as written") << h + " 3795\r\n 6180\r\n\r\n" << WindowPosition{6180, 3795};
    QTest::newRow("header with spaces") << "  " + h.trimmed() + "  \r\n100\r\n200\r\n\r\n" << WindowPosition{200, 100};
    QTest::newRow("spare holds a number") << h + "100\r\n200\r\n3\r\n" << WindowPosition{200, 100};
    QTest::newRow("spare is text") << h + "100\r\n200\r\nabc\r\n" << kNone;
    // Differs from the next rows with an empty spare only by the last line end: an empty record
    // counts as 0, but an absent one makes the whole file unreadable.
    QTest::newRow("three lines") << h + "100\r\n200\r\n" << kNone;
    QTest::newRow("other header") << QByteArray("[Other]\r\n100\r\n200\r\n\r\n") << kNone;
    QTest::newRow("top is text") << h + "top\r\n200\r\n\r\n" << kNone;
    QTest::newRow("empty records count as 0") << h + "\r\n\r\n\r\n" << WindowPosition{0, 0};
    QTest::newRow("LF line ends") << h.trimmed() + "\n100\n200\n\n" << WindowPosition{200, 100};
    QTest::newRow("top at the limit kept") << h + "14360\r\n0\r\n\r\n" << WindowPosition{0, 14360};
    QTest::newRow("one twip past the limit") << h + "14361\r\n0\r\n\r\n" << WindowPosition{0, 0};
    QTest::newRow("left at the limit kept") << h + "0\r\n18200\r\n\r\n" << WindowPosition{18200, 0};
    QTest::newRow("left past the limit") << h + "0\r\n18201\r\n\r\n" << WindowPosition{0, 0};
    // Each coordinate is judged by itself: left -5 becomes 0 while top 100 stays.
    QTest::newRow("negative left") << h + "100\r\n-5\r\n\r\n" << WindowPosition{0, 100};
    // 1E400 is beyond the range of a double, so the record is no number and the file is refused.
    // 1E300 in the next row does fit, is read, and only then falls to 0 as out of range.
    QTest::newRow("number too large to read") << h + "1E400\r\n0\r\n\r\n" << kNone;
    QTest::newRow("huge but readable") << h + "1E300\r\n0\r\n\r\n" << WindowPosition{0, 0};
    QTest::newRow("empty file") << QByteArray() << kNone;
    // The number forms a record may hold, and near misses of them.
    QTest::newRow("hex and octal") << h + "&H64\r\n&o310\r\n\r\n" << WindowPosition{200, 100};
    // E and D both mark an exponent, in either case: 1E2 is 100 and 2d+2 is 200. The spare .5e1
    // has to parse as well, or the position would be dropped.
    QTest::newRow("points and exponents") << h + "1E2\r\n2d+2\r\n.5e1\r\n" << WindowPosition{200, 100};
    QTest::newRow("signed, point last") << h + "+100.\r\n200\r\n-.5\r\n" << WindowPosition{200, 100};
    QTest::newRow("commas part records") << h + "100,200,\r\n" << WindowPosition{200, 100};
    QTest::newRow("tabs around a number") << h + "\t100 \r\n200\r\n\r\n" << WindowPosition{200, 100};
    QTest::newRow("exponent without digits") << h + "1E\r\n200\r\n\r\n" << kNone;
    QTest::newRow("second point") << h + "1.2.3\r\n200\r\n\r\n" << kNone;
    QTest::newRow("point alone") << h + ".\r\n200\r\n\r\n" << kNone;
    QTest::newRow("hex without digits") << h + "&H\r\n200\r\n\r\n" << kNone;
    QTest::newRow("octal digit 8") << h + "&O18\r\n200\r\n\r\n" << kNone;
    QTest::newRow("space inside") << h + "1 00\r\n200\r\n\r\n" << kNone;
    // A readable start, then more than the card ever writes: damaged.
    QTest::newRow("longer than 64 kB") << h + "100\r\n200\r\n\r\n" + QByteArray(64 * 1024, '\n') << kNone;
}

void TestSettings::read()
{
    QFETCH(QByteArray, file);
    QFETCH(WindowPosition, applied);
    const QString path = dir.filePath(QStringLiteral("DazaRovu.ini"));
    QFile f(path);
    // Truncated because every row writes the same path; the tail of a longer earlier row would
    // otherwise be read as part of this one.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(file);
    f.close();

    // An empty optional is mapped to kNone, so one column covers both refused files and clamped
    // positions.
    const std::optional<StoredPosition> stored = readSettings(path);
    QCOMPARE(stored ? clampToScreen(*stored, kScreen) : kNone, applied);
}

void TestSettings::unreadableFile()
{
    QVERIFY(!readSettings(dir.filePath(QStringLiteral("missing.ini"))));
    QVERIFY(!readSettings(dir.path())); // a folder where the file should be
}

void TestSettings::writeReplacesWhatWasThere()
{
    const QString path = dir.filePath(QStringLiteral("written.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Far longer than the text written next, so any x left behind by a write that did not replace
    // the file would show in the exact comparison.
    f.write(QByteArray(5000, 'x'));
    f.close();

    QVERIFY(writeSettings(path, {6180, 3795}));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Corvenna Race Card Program]\r\n 3795\r\n 6180\r\n\r\n"));
    // The missing parent folders are not created; the write reports failure.
    QVERIFY(!writeSettings(dir.filePath(QStringLiteral("no/such/folder/x.ini")), {0, 0}));
}

// A player's folder may be named in any letters: the Greek one is outside
// the Windows code page that the file's own text is in, so a path passed
// through that code page would name a folder that is not there.
void TestSettings::folderWithNonAsciiLetters()
{
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Zo\u00EB's Wettb\u00FCro \u03A9")));
    const QString path = dir.filePath(QStringLiteral("Zo\u00EB's Wettb\u00FCro \u03A9/DazaRovu.ini"));
    QVERIFY(writeSettings(path, {6180, 3795}));
    // Looks the path up through Qt, apart from the code under test: a writer and reader that both
    // mangled the name in the same way would still agree with each other.
    QVERIFY(QFileInfo::exists(path));
    const std::optional<StoredPosition> stored = readSettings(path);
    QVERIFY(stored);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(clampToScreen(*stored, kScreen), (WindowPosition{6180, 3795}));
}

void TestSettings::eachPreferenceWritesItsOwnKeys()
{
    const QString path = dir.filePath(QStringLiteral("RaceCard.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A section and key the card doesn't know, which must survive both writes below.
    f.write("[Later]\nKey=kept\n");
    f.close();

    FileIdentity identity;
    identity.size = 1234;
    // Larger than 32 bits can hold, so a time cut down on its way through the file would not
    // compare equal.
    identity.modifiedMs = 1700000000123;
    identity.sha256 = QByteArray(64, 'a');
    QVERIFY(writeLinkLibrary(path, kLibrary, identity));
    // Follow toggled by a card that read the file before the library was
    // chosen: the library stays.
    QVERIFY(writeFollowListing(path, true));
    const Preferences read = readPreferences(path);
    QVERIFY(read.followListing);
    QCOMPARE(read.linkLibrary, kLibrary);
    QCOMPARE(read.linkLibraryIdentity.size, identity.size);
    QCOMPARE(read.linkLibraryIdentity.modifiedMs, identity.modifiedMs);
    QCOMPARE(read.linkLibraryIdentity.sha256, identity.sha256);
    QVERIFY(QFile::exists(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Key=kept"));
    f.close();

    // Where the file cannot be written (a folder in its place), each says so.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("blocked/RaceCard.ini")));
    // The folder makes opening the file for writing fail on any system, without relying on
    // permissions.
    QVERIFY(!writeFollowListing(dir.filePath(QStringLiteral("blocked/RaceCard.ini")), true));
    QVERIFY(!writeLinkLibrary(dir.filePath(QStringLiteral("blocked/RaceCard.ini")), QString(), identity));
}

void TestSettings::oversizedPreferencesAreDamaged()
{
    const QString path = dir.filePath(QStringLiteral("big/RaceCard.ini"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("big")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Link]\nLibrary=" + kLibrary.toUtf8() + "\n[Race]\nFollowListing=true\n");
    // The padding is itself only a comment line, and the settings before it are well formed, so it
    // is the size alone that makes the reader fall back to the defaults.
    f.write(QByteArray(64 * 1024, ';'));
    f.close();
    const Preferences read = readPreferences(path);
    QVERIFY(!read.followListing);
    QVERIFY(read.linkLibrary.isEmpty());
    // Written afresh, and read again.
    QVERIFY(writeFollowListing(path, true));
    // Shows that the padding was not carried over: a file too large to read is replaced, whereas
    // the unknown key of a readable one is kept.
    QVERIFY(QFileInfo(path).size() < 1024);
    QVERIFY(readPreferences(path).followListing);
}

void TestSettings::textValuesBothWays_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Windows path") << QStringLiteral("C:\\Program Files (x86)\\WorldsAway\\wadapi.dll");
    QTest::newRow("share") << QStringLiteral("\\\\server\\games\\wadapi.dll");
    QTest::newRow("comma, semicolon and equals")
        << QStringLiteral("C:\\Games, Old; x=y\\wadapi.dll");
    QTest::newRow("spaces at both ends") << QStringLiteral("  padded  ");
    QTest::newRow("quotes") << QStringLiteral("say \"hi\"");
    // The digit matters where a letter is written as a hex escape: \xeb followed by a plain 1
    // would be read as the single escape \xeb1.
    QTest::newRow("letters outside ASCII, a digit after one")
        << QStringLiteral("C:\\Zo\u00EB1\\Wettb\u00FCro \u03A9\\wadapi.dll");
    // One character, but two UTF-16 units in a QString, so both halves must come through.
    QTest::newRow("beyond the basic plane") << QStringLiteral("chips \U0001F3C7");
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\rd");
    // A leading @ marks a typed value in QSettings' format, so this text has to be escaped to stay
    // text.
    QTest::newRow("starts with @") << QStringLiteral("@Variant(not really)");
    QTest::newRow("number") << QStringLiteral("1700000000123");
    QTest::newRow("empty") << QString();
}

// What QSettings wrote (older cards, and Qt 5 and 6 alike), the card reads
// as the same text; what the card writes, QSettings reads back unchanged,
// so an older card still reads the file.
void TestSettings::textValuesBothWays()
{
    QFETCH(QString, text);
    const QString path = dir.filePath(QStringLiteral("both-ways.ini"));
    // QSettings merges into a file that exists, so the keys of the row before would otherwise
    // carry over.
    QFile::remove(path);
    {
        // The inner scope ends this object's life before the file is opened: QSettings writes its
        // pending values out at the latest when it is destroyed.
        QSettings older(path, QSettings::IniFormat);
        older.setValue(QStringLiteral("Link/Library"), text);
        older.setValue(QStringLiteral("Other/Key"), QStringLiteral("kept"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    IniText ini(file.readAll());
    file.close();
    // Compared as an optional, so the "empty" row passes only if the key is found with empty text,
    // not if it is missing.
    QCOMPARE(ini.value(QStringLiteral("Link"), QStringLiteral("Library")), std::optional<QString>(text));

    // The added 2 makes the new value differ from the one QSettings wrote, so a setValue without
    // effect can't pass. The next call adds a section that the file did not have yet.
    ini.setValue(QStringLiteral("Link"), QStringLiteral("Library"), text + QStringLiteral("2"));
    ini.setValue(QStringLiteral("Race"), QStringLiteral("FollowListing"), QStringLiteral("true"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini.bytes());
    file.close();
    const QSettings read(path, QSettings::IniFormat);
    QCOMPARE(read.value(QStringLiteral("Link/Library")).toString(), text + QStringLiteral("2"));
    QCOMPARE(read.value(QStringLiteral("Race/FollowListing")).toString(), QStringLiteral("true"));
    QCOMPARE(read.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("kept"));
    QCOMPARE(IniText(ini.bytes()).value(QStringLiteral("Link"), QStringLiteral("Library")),
             std::optional<QString>(text + QStringLiteral("2")));
}

void TestSettings::onlyTextIsTaken_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("read"); // "-": nothing
    QTest::newRow("a stream to rebuild") << QByteArray("Library=@Variant(\\0\\0\\0\\x7f\\0\\0\\0)") << "-";
    QTest::newRow("bytes") << QByteArray("Library=@ByteArray(abc)") << "-";
    // An unquoted comma makes a list in QSettings' format; the quoted commas of the rows above in
    // textValuesBothWays_data are text.
    QTest::newRow("a list") << QByteArray("Library=a, b") << "-";
    QTest::newRow("an escaped @") << QByteArray("Library=@@home") << "@home";
    QTest::newRow("spaces around") << QByteArray("  Library =  C:/x  ") << "C:/x";
    // Octal 101 is 65, the letter A, and hex 42 is 66, the letter B.
    QTest::newRow("octal and hex escapes") << QByteArray("Library=\\101\\x42") << "AB";
    // Keys are escaped with % and two hex digits: %4C is L, which makes the key Library.
    QTest::newRow("escaped key") << QByteArray("%4Cibrary=yes") << "yes";
    QTest::newRow("a comment") << QByteArray(";Library=no") << "-";
}

void TestSettings::onlyTextIsTaken()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, read);
    const std::optional<QString> value = IniText("[Link]\r\n" + line + "\r\n").value(QStringLiteral("Link"),
                                                                                         QStringLiteral("Library"));
    // The dash tells a refused value from an empty one, which would compare as empty text; no row
    // stores a dash itself.
    QCOMPARE(value.value_or(QStringLiteral("-")), read);
}

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
