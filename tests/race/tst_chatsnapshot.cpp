/*
 * Checks how chat bytes are cut into lines, how the last line holding a text is found, and how the
 * chat is saved to a scratch file. The table tests turn each chat into Windows-1252 bytes with
 * toCp1252 before building a ChatSnapshot, so a character outside that code page is already a
 * question mark when the lines are cut. A search hands back the line and a position, and lines()
 * takes that position to read only what follows. The file tests work in a temporary folder and
 * check both the saved bytes and what else is left there.
 */
#include <QTest>

#include "race/ChatSnapshot.h"
#include "text/Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

using namespace card;

class TestChatSnapshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chatLines_data();
    void chatLines();
    void lastLineContaining_data();
    void lastLineContaining();
    void scratchFileHoldsChatAndCrLf();
    void scratchFileUnwritable();
    void plantedLinkIsReplacedNotFollowed_data();
    void plantedLinkIsReplacedNotFollowed();
};

void TestChatSnapshot::chatLines_data()
{
    QTest::addColumn<QString>("chat");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF ends a line") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("bare CR ends a line") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("lone LF stays inside") << "a\nb\r\nc" << QStringList{"a\nb", "c"};
    QTest::newRow("LF after a CR LF starts the next line") << "a\r\n\nb" << QStringList{"a", "\nb"};
    // The first CR ends "a"; the CR LF after it ends an empty line, which is then dropped.
    QTest::newRow("CR CR LF leaves a blank line") << "a\r\r\nb" << QStringList{"a", "b"};
    QTest::newRow("blank and all-space lines dropped") << "\r\na\r\n\r\n   \rb\r\n  "
                                                       << QStringList{"a", "b"};
    QTest::newRow("spaces around text kept") << "  a b  " << QStringList{"  a b  "};
    // Tabs and no-break spaces are text here, so a general whitespace trim would lose these lines.
    QTest::newRow("only spaces count as blank") << "\t\r\n\u00a0" << QStringList{"\t", "\u00a0"};
    QTest::newRow("empty chat") << "" << QStringList{};
    QTest::newRow("trailing CR") << "a\r" << QStringList{"a"};
    QTest::newRow("markers' characters survive") << "\u00a5\u00a1\u00a0" << QStringList{"\u00a5\u00a1\u00a0"};
    // The emoji takes two UTF-16 units in the QString but must come back as a single question
    // mark.
    QTest::newRow("outside the code page reads back as ?")
        << QString::fromUtf8("a☃b\r\nx😀y") << QStringList{"a?b", "x?y"};
}

void TestChatSnapshot::chatLines()
{
    QFETCH(QString, chat);
    QFETCH(QStringList, lines);
    QCOMPARE(ChatSnapshot(toCp1252(chat)).lines(), lines);
}

void TestChatSnapshot::lastLineContaining_data()
{
    QTest::addColumn<QString>("chat");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("line"); // null: no line holds the needle
    QTest::addColumn<QStringList>("after");
    QTest::newRow("last of several") << "x1\r\nb\r\nx2\r\nc" << "x" << "x2" << QStringList{"c"};
    QTest::newRow("whole line, blank lines after dropped")
        << "a\r\nmark\r\n  \r\nb" << "mark" << "mark" << QStringList{"b"};
    // The result is the whole line around the needle, including the part before the lone LF.
    QTest::newRow("inside a line with a lone LF") << "a\r\nb\nmark z\rc" << "mark"
                                                  << "b\nmark z" << QStringList{"c"};
    QTest::newRow("first line") << "mark\r\na" << "mark" << "mark" << QStringList{"a"};
    QTest::newRow("last line") << "a\r\nmark" << "mark" << "mark" << QStringList{};
    QTest::newRow("none") << "a\r\nb" << "mark" << QString() << QStringList{};
    QTest::newRow("lone LF leading the needle") << "a\r\n\nmark\r\nb" << "\nmark" << "\nmark"
                                                << QStringList{"b"};
    // The last "mark" follows a CR LF, whose LF belongs to the line end. A plain byte search would
    // match there; the right answer is the first line, which really starts with an LF.
    QTest::newRow("LF of a CR LF is no part of a line")
        << "\nmark\r\na\r\nmark" << "\nmark" << "\nmark" << QStringList{"a", "mark"};
    QTest::newRow("needle broken by a line end") << "a\r\nb" << "a\r\nb" << QString() << QStringList{};
    // Converted carelessly, the needle would become "a?b" and match this chat. A needle that the
    // code page cannot hold must match nothing.
    QTest::newRow("needle outside the code page") << "a?b" << QString::fromUtf8("a☃b") << QString()
                                                  << QStringList{};
}

void TestChatSnapshot::lastLineContaining()
{
    QFETCH(QString, chat);
    QFETCH(QString, needle);
    QFETCH(QString, line);
    QFETCH(QStringList, after);
    const ChatSnapshot snapshot(toCp1252(chat));
    const auto found = snapshot.lastLineContaining(needle);
    // A null line in the table stands for no match; such rows leave their "after" list uncompared.
    QCOMPARE(found.has_value(), !line.isNull());
    if (found) {
        QCOMPARE(found->line, line);
        QCOMPARE(snapshot.lines(found->next), after);
    }
}

void TestChatSnapshot::scratchFileHoldsChatAndCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.tmp");
    {
        // The inner block closes the old file, flushing its bytes to disk, before the save
        // replaces it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200, 'z')); // a longer file must leave no tail
    }
    // The bytes go out as they are, with no conversion and the lone LF kept; only a closing CR LF
    // is added.
    QVERIFY(ChatSnapshot(QByteArray("Tote: \xa5\xa1\xa0x\nmore\r\n\x80")).writeScratchFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Tote: \xa5\xa1\xa0x\nmore\r\n\x80\r\n"));
    // The file written beside it was renamed over it, not left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"temp.tmp"});
}

void TestChatSnapshot::scratchFileUnwritable()
{
    QTemporaryDir dir;
    // The folder "missing" does not exist, so the save must report failure through its return
    // value.
    QVERIFY(!ChatSnapshot(QByteArray("a")).writeScratchFile(dir.filePath("missing/temp.tmp")));
}

void TestChatSnapshot::plantedLinkIsReplacedNotFollowed_data()
{
    // The link is planted under one name per row, because the save touches both names: it writes
    // the side file, then renames it.
    QTest::addColumn<QString>("linkName");
    QTest::newRow("at the scratch file") << "temp.tmp";
    // The name the new text is written under before it is renamed over.
    QTest::newRow("at the side name") << "temp.tmp.new";
}

void TestChatSnapshot::plantedLinkIsReplacedNotFollowed()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut on Windows, not a link the save would follow");
#else
    QFETCH(QString, linkName);
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString path = dir.filePath("temp.tmp");
    if (!QFile::link(victim, dir.filePath(linkName)))
        QSKIP("no symbolic links here");
    QVERIFY(ChatSnapshot(QByteArray("chat")).writeScratchFile(path));

    // The scratch path must now be a plain file: the link itself gave way, and its target was not
    // written through.
    QVERIFY(!QFileInfo(path).isSymLink());
    QFile scratch(path), kept(victim);
    QVERIFY(scratch.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    QCOMPARE(scratch.readAll(), QByteArray("chat\r\n"));
    // Read by its own name, the link's target still holds its old text.
    QCOMPARE(kept.readAll(), QByteArray("keep"));
    // Neither the link nor a side file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{"temp.tmp", "victim"}));
#endif
}

QTEST_GUILESS_MAIN(TestChatSnapshot)
#include "tst_chatsnapshot.moc"
