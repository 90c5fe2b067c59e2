// The practice library's knobs, first through its inner link with settings
// handed in, then through the built library, loaded by file name and set up
// by environment as the race card would meet it.
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include "link/LoadedLinkLibrary.h"
#include "link/wadapi.h"
#include "practice/PracticeLink.h"
#include "text/Cp1252.h"
#include "support/PracticeEnvironment.h"
#include "support/TestPaths.h"

#include <map>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace practice;

namespace {

using Status = PracticeLink::Status;

// The title as the race card passes it: a fresh writable copy for each call.
struct Title {
    // Eight letters and the terminator fill the nine bytes exactly, so a longer title needs a
    // larger array.
    char text[9] = "RaceCard";
    // Lets a call take a temporary Title() where it wants a char pointer. The temporary lives
    // until the end of the full expression, so the buffer outlasts the call but not the statement.
    operator char *() { return text; }
};

// Overrides the pace and seed of the knobs it is given and stops the clock at 0, so the chat moves
// on only through calls and each run draws the same races. The other knobs reach the link as the
// test set them.
PracticeLink paceZeroLink(Knobs knobs)
{
    knobs.pace = 0;
    knobs.seed = 4;
    return PracticeLink(std::move(knobs), [] { return 0.0; });
}

// Replaces the whole file, byte for byte: without the Text flag no line end is translated. A
// failed open marks the test as failed but returns only from this helper. The file is closed, and
// so complete on disk, when the function returns.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Expects text in which every line ends in CR LF. "a\r\nb\r\n" splits into "a\r", "b\r" and an
// empty piece; the empty piece is dropped and the CR chopped off the others, which leaves "a" and
// "b". Empty text gives an empty list.
QList<QByteArray> linesOf(const std::string &text)
{
    QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
    lines.removeLast(); // after the final line's CR LF
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

#ifdef Q_OS_UNIX
// Sends this process's standard output to a file while it lives.
class StdoutToFile {
public:
    explicit StdoutToFile(const QString &path)
    {
        // Text already buffered belongs to the real output and has to leave before the descriptor
        // is switched, or it would end up in the file.
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~StdoutToFile()
    {
        // What was printed during the capture may still sit in the stdio buffer; it must go to the
        // file before the old descriptor comes back.
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StdoutToFile(const StdoutToFile &) = delete;
    StdoutToFile &operator=(const StdoutToFile &) = delete;

private:
    // A duplicate of the original standard output, owned by this object and closed once the output
    // is restored.
    int saved_;
};
#endif

// What the built library reported, and whether it did so inside a call.
int depth = 0;
QList<QByteArray> statuses;
QList<QByteArray> texts;
QList<QByteArray> events;
// Sticky: the callbacks only ever set it, init() resets it before each test and cleanup() checks
// it afterwards, so one stray callback anywhere in a test is enough to fail it.
bool outsideCall = false;

// Runs one library call as the race card does, so callbacks know they are
// inside one.
template <class Call>
long inCall(Call call)
{
    // Callbacks look at this counter while the call runs, so a callback made during the call finds
    // it above 0 and one made between calls finds 0.
    ++depth;
    const long r = call();
    --depth;
    return r;
}

// The text is copied into the list, because the library's pointer need not stay valid once the
// callback has returned. The calling convention in the signature must match the one the library
// calls through.
void WADAPI_CALL onStatus(const char *s)
{
    outsideCall |= depth == 0;
    statuses << s;
}

// Keeps only the first argument, the event's name; no test looks at the other two.
void WADAPI_CALL onEvent(const char *first, long, const char *)
{
    outsideCall |= depth == 0;
    events << first;
}

void WADAPI_CALL onText(const char *t)
{
    outsideCall |= depth == 0;
    texts << t;
}

} // namespace

// Qt Test runs initTestCase() first wherever it is declared, and init() and cleanup() around every
// test and every data row, so those two also run around the tests that use only the inner link.
// The other slots run in the order of their declaration.
class TestPracticeLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void echoDecodesWindows1252_data();
    void echoDecodesWindows1252();
    void echoHearsEveryLineOnce();
    void busyCountsAttemptsOfEachMessage_data();
    void busyCountsAttemptsOfEachMessage();
    void busyAfterEachPrivateMessage();
    void espLogKeepsEveryAttempt();
    void chatFileIsDeliveredAsIs();
    void knobsFromEnvironment_data();
    void knobsFromEnvironment();

    void initTestCase();
    void init();
    void cleanup();
    void libraryPlaysARace();
    void libraryPlaysEveryField_data();
    void libraryPlaysEveryField();
    void libraryReadsItsEnvironment();
    void libraryGuardsItsArguments();
    void libraryEchoesOnStandardOutput();
    void libraryEchoesLiveBetweenCalls();

private:
    // One of the library's calls, with what it returns: LoadedLinkLibrary,
    // which the race card goes through, drops that. initTestCase checks
    // through LoadedLinkLibrary that the library provides all six.
    template <class Fn>
    Fn entry(const char *name)
    {
        // The cast checks nothing: Fn must be the type that belongs to this name, and a name the
        // library lacks would give a null pointer.
        return reinterpret_cast<Fn>(library_.resolve(name));
    }

    // One loaded library serves all the tests, so whatever it keeps between calls passes from one
    // test to the next unless KillDDE ends it; cleanup() calls that each time.
    QLibrary library_;

    // A library call as the race card makes it: fresh writable copies.
    long send(long mode, const QByteArray &name, const QByteArray &text);
    // Returns only the call's result; the chat itself arrives through onText and is added to
    // texts.
    long fetch();
};

void TestPracticeLink::echoDecodesWindows1252_data()
{
    QTest::addColumn<QByteArray>("cp1252");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text") << QByteArray("Tote: hello") << QStringLiteral("Tote: hello");
    QTest::newRow("banner marker")
        << QByteArray("\xA5\xA5\xA0Rac\xA1ng") << QStringLiteral("\u00A5\u00A5\u00A0Rac\u00A1ng");
    // The literal is broken after \xF1 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ana" is one.
    QTest::newRow("names with accents") << QByteArray("Ma\xF1" "ana, Cr\xE8me") << QStringLiteral("Ma\u00F1ana, Cr\u00E8me");
    // Bytes 0x80 to 0x9F are where Windows-1252 parts from Latin-1: 0x80 is the euro sign U+20AC,
    // not the control character U+0080.
    QTest::newRow("euro and quotes") << QByteArray("\x80 \x93ok\x94 \x85") << QStringLiteral("\u20AC \u201Cok\u201D \u2026");
    QTest::newRow("ends of the high controls") << QByteArray("\x8A\x9F\xFF") << QStringLiteral("\u0160\u0178\u00FF");
    // Windows-1252 gives these five bytes no character. They come through as the code points of
    // the same number, so no byte of the chat is lost.
    QTest::newRow("undefined bytes kept") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                          << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
}

void TestPracticeLink::echoDecodesWindows1252()
{
    QFETCH(QByteArray, cp1252);
    QFETCH(QString, shown);
    QCOMPARE(QByteArray::fromStdString(utf8FromCp1252(cp1252.toStdString())), shown.toUtf8());
}

// Each line the chat window takes is echoed once, in order, decoded: the
// room's chatter before the first race, the host's stages, replies to bets,
// and lines a small window has already let scroll away.
void TestPracticeLink::echoHearsEveryLineOnce()
{
    QList<QByteArray> echoed;
    Knobs knobs;
    knobs.echo = true;
    // A window this small lets lines scroll away during the test, so an echo built from the
    // visible chat would miss some.
    knobs.lines = 20;
    knobs.pace = 0;
    knobs.seed = 4;
    PracticeLink link(knobs, [] { return 0.0; },
                      [&](std::string_view line) { echoed << QByteArray(line.data(), qsizetype(line.size())); });
    // The twin has the same host and seed and is driven through the same steps, but keeps 100000
    // lines, so its chat holds everything the small window lost. A step added for one must be
    // added for the other in the same place.
    Meeting twin("Tote", 4, 100000);

    QCOMPARE(echoed.size(), 3); // the chatter already there
    for (int stage = 0; stage < 3; ++stage) {
        // Called for its effect: at pace 0 each fetch plays one stage, which twin.nextStage()
        // matches.
        link.chatText();
        twin.nextStage();
        // The host, a name that merely begins like the host's, and somebody else.
        for (const char *to : {"Tote", "Totem", "Pip"}) {
            link.communicate(2, to, "Bet 10 on 1 Win");
            twin.esp(to, "Bet 10 on 1 Win");
        }
    }
    QList<QByteArray> expected;
    for (const QByteArray &line : linesOf(twin.chatText()))
        expected << card::fromCp1252(line).toUtf8();
    // Far more lines than the window's 20, so the comparison below really covers lines that have
    // scrolled away.
    QVERIFY(expected.size() > 100);
    QCOMPARE(echoed, expected);

    // Off by default: nothing is heard.
    echoed.clear();
    knobs.echo = false;
    knobs.pace = 1.5;
    // The clock stands at 1e6 with a pace of 1.5, so time has long moved on, and still neither
    // building the link, a fetch nor a message may echo anything.
    PracticeLink quiet(knobs, [] { return 1e6; }, [&](std::string_view) { echoed << "?"; });
    quiet.chatText();
    quiet.communicate(2, "Tote", "Bet 10 on 1 Win");
    QVERIFY(echoed.isEmpty());
}

void TestPracticeLink::busyCountsAttemptsOfEachMessage_data()
{
    QTest::addColumn<int>("busy");
    QTest::addColumn<QByteArrayList>("sends"); // mode|name|text
    // One digit for each send, in order: "6" for busy, "0" for sent.
    QTest::addColumn<QByteArray>("statuses");
    const QByteArray a("2|Tote|Bet 10 on 1 Win");
    const QByteArray b("2|Tote|Bet 20 on 2 Win");
    QTest::newRow("never busy") << 0 << QByteArrayList{a, a, b} << QByteArray("000");
    QTest::newRow("busy twice, then through") << 2 << QByteArrayList{a, a, a} << QByteArray("660");
    // With busy at 1 the first try gets 6 and the second 0. Going through ends the count, so the
    // third send is a first try again: 6, then 0.
    QTest::newRow("same text again is a new message") << 1 << QByteArrayList{a, a, a, a} << QByteArray("6060");
    // The busy answer to a does not count for b, which gets two of its own before its third try
    // goes through. The last send of a is then a first try once more.
    QTest::newRow("another message starts over") << 2 << QByteArrayList{a, b, b, b, a} << QByteArray("66606");
    // If only name and text were compared, the second send would pass as the second try of the
    // first and get 0.
    QTest::newRow("mode is part of the message") << 1 << QByteArrayList{a, "1|Tote|Bet 10 on 1 Win"} << QByteArray("66");
    QTest::newRow("name is part of the message") << 1 << QByteArrayList{a, "2|Pip|Bet 10 on 1 Win"} << QByteArray("66");
}

void TestPracticeLink::busyCountsAttemptsOfEachMessage()
{
    QFETCH(int, busy);
    QFETCH(QByteArrayList, sends);
    QFETCH(QByteArray, statuses);
    Knobs knobs;
    knobs.busy = busy;
    // Enough lines that no reply scrolls away between the two counts.
    knobs.lines = 1000;
    PracticeLink link = paceZeroLink(knobs);
    link.chatText(); // the book opens
    const qsizetype before = QByteArray::fromStdString(link.meeting()->chatText()).count("ESP from Tote:");

    QByteArray got;
    int delivered = 0;
    for (const QByteArray &send : sends) {
        // The fields are cut at every bar, so a message in the table must not contain one itself.
        const QByteArrayList part = send.split('|');
        const Status s = link.communicate(part[0].toLong(), part[1].toStdString(), part[2].toStdString());
        got += PracticeLink::statusText(s);
        // The host replies only to private messages, mode 2, sent to his own name, and only to
        // those that went through. "Busy twice, then through" adds 1 for its three sends, "never
        // busy" adds 3.
        delivered += s == Status::Sent && part[0] == "2" && part[1] == "Tote";
    }
    QCOMPARE(got, statuses);
    // The host answers the attempts that went through, and only those.
    const qsizetype after = QByteArray::fromStdString(link.meeting()->chatText()).count("ESP from Tote:");
    QCOMPARE(after - before, qsizetype(delivered));
}

void TestPracticeLink::busyAfterEachPrivateMessage()
{
    // A client that takes 2.5 s over each private message answers "6" to
    // anything in that time, then takes the next message.
    double now = 0;
    Knobs knobs;
    knobs.busyAfter = 2.5;
    knobs.pace = 0;
    knobs.seed = 4;
    // The link reads the clock through a reference to now, so assigning now moves its time.
    PracticeLink link(knobs, [&] { return now; });
    link.chatText();
    QCOMPARE(link.communicate(2, "Tote", "Bet 10 on 1 Win"), Status::Sent);
    now = 1.0;
    QCOMPARE(link.communicate(2, "Tote", "Bet 20 on 2 Win"), Status::Busy);
    QCOMPARE(link.communicate(0, "", "hello room"), Status::Busy);
    // The pause runs from the message sent at 0; the busy tries at 1.0 do not lengthen it. It
    // covers 2.4 but no longer 2.5, so the end itself is free.
    now = 2.4;
    QCOMPARE(link.communicate(2, "Tote", "Bet 20 on 2 Win"), Status::Busy);
    now = 2.5;
    QCOMPARE(link.communicate(0, "", "hello room"), Status::Sent); // not private: no pause after it
    // Sent at 2.5, this starts a new pause until 5.0, hence busy at 4.9 and through at 5.0.
    QCOMPARE(link.communicate(2, "Tote", "Bet 20 on 2 Win"), Status::Sent);
    now = 4.9;
    QCOMPARE(link.communicate(2, "Tote", "Bet 30 on 3 Win"), Status::Busy);
    now = 5.0;
    QCOMPARE(link.communicate(2, "Tote", "Bet 30 on 3 Win"), Status::Sent);
    const std::string chat = link.meeting()->chatText();
    for (const char *bet : {"Bet 10 on 1 Win", "Bet 20 on 2 Win", "Bet 30 on 3 Win"})
        QVERIFY2(chat.find(std::string("Booked ") + bet) != std::string::npos, bet);
}

void TestPracticeLink::espLogKeepsEveryAttempt()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("esp.log");
    // Something is in the log beforehand to show that the link appends and does not start the file
    // afresh.
    write(log, "earlier run\n");
    Knobs knobs;
    knobs.busy = 1;
    knobs.espLog = log.toStdString();
    PracticeLink link = paceZeroLink(knobs);

    QCOMPARE(link.communicate(2, "Tote", "Bet 100 on 3 Win"), Status::Busy);
    QCOMPARE(link.communicate(2, "Tote", "Bet 100 on 3 Win"), Status::Sent);
    QCOMPARE(link.communicate(0, "", "caf\xE9 \xA0\x81 ok"), Status::Busy);
    // A message without a name is refused at its first try, although busy is 1 and any other new
    // message would get Busy. It is logged all the same, with the name left empty.
    QCOMPARE(link.communicate(2, std::nullopt, "no name"), Status::Refused);
    // A line is mode, tab, name, tab, text, written with the message's own bytes: the accented
    // letter stays the single byte 0xE9.
    QCOMPARE(card::test::readFile(log), QByteArray("earlier run\n"
                                      "2\tTote\tBet 100 on 3 Win\n"
                                      "2\tTote\tBet 100 on 3 Win\n"
                                      "0\t\tcaf\xE9 \xA0\x81 ok\n"
                                      "2\t\tno name\n"));
}

void TestPracticeLink::chatFileIsDeliveredAsIs()
{
    QTemporaryDir dir;
    const QString chat = dir.filePath("chat.txt");
    Knobs knobs;
    knobs.chatFile = chat.toStdString();
    PracticeLink link = paceZeroLink(knobs);
    // With a chat file there is no simulated meeting, so code that uses meeting() must expect null
    // here.
    QVERIFY(link.meeting() == nullptr);

    // A missing file counts as an empty chat, not as an error.
    QCOMPARE(link.chatText(), std::string()); // no file yet
    // Lone CR and LF and every byte value but zero, so any tidying of line ends or decoding on the
    // way would show. Zero is left out: the library hands its chat over as a zero-terminated
    // string.
    QByteArray bytes("Tote: \xA0Horse #1. Dobbin: fine\r\nlone\nfeed\rend");
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    write(chat, bytes);
    QCOMPARE(QByteArray::fromStdString(link.chatText()), bytes);
    write(chat, "changed\r\n"); // read afresh on every fetch
    QCOMPARE(QByteArray::fromStdString(link.chatText()), QByteArray("changed\r\n"));
    // A message still counts as sent though there is no host to answer it.
    QCOMPARE(link.communicate(2, "Tote", "Bet 1 on 1 Win"), Status::Sent);
}

void TestPracticeLink::knobsFromEnvironment_data()
{
    // Empty in the rows that set no variable; those check the default.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("knob");
    QTest::addColumn<double>("expected");
    QTest::newRow("pace unset") << QByteArray() << QByteArray() << QByteArray("pace") << 1.5;
    QTest::newRow("pace zero is a stage a fetch") << QByteArray("WADAPI_PACE") << QByteArray("0") << QByteArray("pace") << 0.0;
    QTest::newRow("pace with decimals") << QByteArray("WADAPI_PACE") << QByteArray("0.25") << QByteArray("pace") << 0.25;
    // A value out of range or unreadable gives the default and is not moved to the nearest allowed
    // one: -1 becomes 1.5 here, not 0.
    QTest::newRow("pace negative") << QByteArray("WADAPI_PACE") << QByteArray("-1") << QByteArray("pace") << 1.5;
    QTest::newRow("pace not a number") << QByteArray("WADAPI_PACE") << QByteArray("fast") << QByteArray("pace") << 1.5;
    QTest::newRow("lines unset") << QByteArray() << QByteArray() << QByteArray("lines") << 150.0;
    QTest::newRow("lines set") << QByteArray("WADAPI_LINES") << QByteArray("40") << QByteArray("lines") << 40.0;
    QTest::newRow("lines zero") << QByteArray("WADAPI_LINES") << QByteArray("0") << QByteArray("lines") << 150.0;
    QTest::newRow("field unset: drawn") << QByteArray() << QByteArray() << QByteArray("field") << 0.0;
    QTest::newRow("field of twenty") << QByteArray("WADAPI_FIELD") << QByteArray("20") << QByteArray("field") << 20.0;
    // Twenty is the largest field taken. 21 falls back to 0, which leaves the size to be drawn,
    // and so does an explicit 0.
    QTest::newRow("field past the slots") << QByteArray("WADAPI_FIELD") << QByteArray("21") << QByteArray("field") << 0.0;
    QTest::newRow("field of none") << QByteArray("WADAPI_FIELD") << QByteArray("0") << QByteArray("field") << 0.0;
    QTest::newRow("busy unset") << QByteArray() << QByteArray() << QByteArray("busy") << 0.0;
    QTest::newRow("busy set") << QByteArray("WADAPI_BUSY") << QByteArray("3") << QByteArray("busy") << 3.0;
    // The whole value has to be a number; the leading 3 is not taken on its own.
    QTest::newRow("busy with junk") << QByteArray("WADAPI_BUSY") << QByteArray("3x") << QByteArray("busy") << 0.0;
    QTest::newRow("busy after unset") << QByteArray() << QByteArray() << QByteArray("busyAfter") << 0.0;
    QTest::newRow("busy after 2.5 s") << QByteArray("WADAPI_BUSY_AFTER") << QByteArray("2.5") << QByteArray("busyAfter")
                                      << 2.5;
    QTest::newRow("busy after an hour and more") << QByteArray("WADAPI_BUSY_AFTER") << QByteArray("3601")
                                                 << QByteArray("busyAfter") << 0.0;
    QTest::newRow("seed set") << QByteArray("WADAPI_SEED") << QByteArray("12345") << QByteArray("seed") << 12345.0;
    QTest::newRow("echo unset") << QByteArray() << QByteArray() << QByteArray("echo") << 0.0;
    QTest::newRow("echo on") << QByteArray("WADAPI_ECHO") << QByteArray("1") << QByteArray("echo") << 1.0;
    QTest::newRow("echo off") << QByteArray("WADAPI_ECHO") << QByteArray("0") << QByteArray("echo") << 0.0;
    QTest::newRow("echo with junk") << QByteArray("WADAPI_ECHO") << QByteArray("yes") << QByteArray("echo") << 0.0;
}

void TestPracticeLink::knobsFromEnvironment()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, knob);
    QFETCH(double, expected);
    // Stands in for the environment: it answers for this row's variable and gives null, meaning
    // unset, for all others. The pointer leads into value, which outlives the read.
    const Knobs k = Knobs::read([&](const char *n) -> const char * { return name == n ? value.constData() : nullptr; });
    // All knobs become doubles so that one column can hold every expected value. at() throws on a
    // knob name that is not in this map, so a new knob needs an entry here before a row can use
    // it.
    const std::map<QByteArray, double> got{
        {"pace", k.pace}, {"lines", double(k.lines)}, {"busy", double(k.busy)}, {"busyAfter", k.busyAfter},
        {"seed", double(k.seed)},
        {"echo", double(k.echo)}, {"field", double(k.field)}};
    QCOMPARE(got.at(knob), expected);
    // Whichever variable the row sets, the host keeps his default name and neither file is
    // switched on.
    QCOMPARE(k.host, std::string("Tote"));
    QVERIFY(!k.chatFile && !k.espLog);
}

void TestPracticeLink::initTestCase()
{
    const card::LoadedLinkLibrary asTheCardLoadsIt(QStringList{card::test::kPracticeLibrary});
    QVERIFY2(asTheCardLoadsIt.available(), qPrintable(asTheCardLoadsIt.errorString()));
    // The tests call through this second handle on the same file because they need the return
    // values.
    library_.setFileName(card::test::kPracticeLibrary);
    QVERIFY2(library_.load(), qPrintable(library_.errorString()));
}

void TestPracticeLink::init()
{
    card::test::PracticeEnvironment::clear();
    statuses.clear();
    texts.clear();
    events.clear();
    outsideCall = false;
}

void TestPracticeLink::cleanup()
{
    // Runs after a failed test too, so a link left open halfway does not reach the next test. It
    // is called outside inCall on purpose of the check below: a callback made during it would set
    // outsideCall.
    if (library_.isLoaded())
        entry<KillDDEFn>("KillDDE")();
    QVERIFY(!outsideCall);
}

long TestPracticeLink::send(long mode, const QByteArray &name, const QByteArray &text)
{
    // The copy shares its bytes with the caller's until the non-const data() detaches it, so
    // whatever the library writes into the buffer stays out of the test's own text.
    QByteArray n = name;
    QByteArray t = text;
    return inCall([&] { return entry<DapiCommunicateFn>("DapiCommunicate")(Title(), mode, n.data(), t.data()); });
}

long TestPracticeLink::fetch()
{
    return inCall([&] { return entry<DapiGetAllTextFn>("DapiGetAllText")(Title()); });
}

void TestPracticeLink::libraryPlaysARace()
{
    const card::test::PracticeEnvironment knobs{{"WADAPI_PACE", "0"}, {"WADAPI_SEED", "5"}, {"WADAPI_HOST", "Bookie"}};
    inCall([&] { return entry<InitDDEFn>("InitDDE")(Title(), onStatus, onEvent, onText); });
    inCall([&] { return entry<DapiRegisterFn>("DapiRegister")(Title()); });
    // The list holds exactly one entry, so InitDDE reported no event of its own.
    QCOMPARE(events, QByteArrayList{"register"});

    fetch();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].contains("Bookie:  *** I am now ready to accept your bets *** \r\n"));
    QVERIFY(texts[0].contains("Bookie: \xA0Horse #1. "));

    send(2, "Bookie", "Bet 100 on 1 Win");
    QCOMPARE(statuses, QByteArrayList{"0"});
    // At pace 0 this second fetch moves on to the result. The chat comes whole each time, so the
    // reply to the bet and the result are both in texts[1].
    fetch();
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts[1].contains("ESP from Bookie: Thank you! Booked Bet 100 on 1 Win"));
    QVERIFY(texts[1].contains("Bookie: Result of race 1:"));
    QVERIFY(texts[1].contains("ESP from Bookie: Race 1: you staked 100T and collect "));

    inCall([&] { return entry<DapiUnregisterFn>("DapiUnregister")(Title()); });
    QCOMPARE(inCall([&] { return entry<KillDDEFn>("KillDDE")(); }), 0L);
    // Closed: no call reaches a callback any more.
    QCOMPARE(entry<DapiGetAllTextFn>("DapiGetAllText")(Title()), -1L);
    QByteArray n("Bookie"), t("Bet 1 on 1 Win");
    QCOMPARE(entry<DapiCommunicateFn>("DapiCommunicate")(Title(), 2, n.data(), t.data()), -1L);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(statuses.size(), 1);
}

void TestPracticeLink::libraryPlaysEveryField_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("a lone runner") << 1;
    QTest::newRow("two runners") << 2;
    QTest::newRow("a full card of twenty") << 20;
}

// Forty fetches at pace 0 are twenty races, horses and greyhounds in turn,
// each listed, run and settled with the field asked for.
void TestPracticeLink::libraryPlaysEveryField()
{
    QFETCH(int, field);
    // The large line limit keeps all twenty races in the chat, so the last fetch alone is enough
    // to check them.
    const card::test::PracticeEnvironment knobs{{"WADAPI_PACE", "0"}, {"WADAPI_SEED", "46"},
                                                {"WADAPI_FIELD", QByteArray::number(field)},
                                                {"WADAPI_LINES", "100000"}};
    inCall([&] { return entry<InitDDEFn>("InitDDE")(Title(), onStatus, onEvent, onText); });
    for (int i = 0; i < 40; ++i) {
        fetch();
        // Fetches alternate between a card and a result: i = 0 lists race 1, i = 1 settles it, and
        // i = 39 settles race 20. Each way is two bets of 10, which is why the settlement below
        // speaks of 20T staked.
        send(2, "Tote", "Bet 10 on 1 Each Way"); // booked after each card, refused after each result
    }
    const QByteArray chat = texts.last();
    const QList<QByteArray> lines = chat.split('\n');

    for (int race = 1; race <= 20; ++race) {
        const QByteArray n = QByteArray::number(race);
        const QByteArray breed = race % 2 ? "horse" : "greyhound";
        // For race 1 with a field of 20 this is ", 20 horses going to post."; with a lone runner,
        // ", 1 horse going to post."
        const QByteArray post = ", " + QByteArray::number(field) + " " + breed + (field == 1 ? "" : "s")
            + " going to post.";
        // The colon after the number keeps race 1 from matching race 10 or later.
        const qsizetype card = chat.indexOf("Tote: Race " + n + ": ");
        QVERIFY2(card >= 0, n.constData());
        const QByteArray cardLine = chat.mid(card, chat.indexOf("\r\n", card) - card);
        QVERIFY2(cardLine.endsWith(post), cardLine.constData());
        // The search starts at the card, so the result must follow its own race's listing; a
        // missing line gives -1 and fails as well.
        const qsizetype result = chat.indexOf("Tote: Result of race " + n + ": 1st #", card);
        QVERIFY2(result > card, n.constData());
        // The places follow the breed and not the size of the field: odd races, for horses, pay to
        // 3rd and even ones, for greyhounds, to 2nd, even with one runner.
        const QByteArray placesPaid = race % 2 ? ". Places paid to 3rd.\r\n" : ". Places paid to 2nd.\r\n";
        QCOMPARE(chat.mid(chat.indexOf(". Places paid", result), placesPaid.size()), placesPaid);
        QVERIFY2(chat.indexOf("ESP from Tote: Race " + n + ": you staked 20T and collect ", result) > result,
                 n.constData());
    }
    const QByteArray nbsp("\xA0");
    int runnerLines = 0;
    for (const QByteArray &line : lines) {
        runnerLines += line.startsWith("Tote: " + nbsp + "Horse #") || line.startsWith("Tote: " + nbsp + "Runner #");
        // The race card reads a line with a no-break space as one about a
        // runner: only those and the banner may carry one.
        if (line.contains(nbsp))
            QVERIFY2(line.startsWith("Tote: " + nbsp) || line == "Tote: \xA5\xA5\xA5\xA0"
                                                                 "Corvenna Rac\xA1"
                                                                 "ng\xA0\xA5\xA5\xA5\r",
                     line.constData());
    }
    // Twenty races of twenty make 400 runner lines; a line listed twice or left out changes the
    // count.
    QCOMPARE(runnerLines, 20 * field);
}

void TestPracticeLink::libraryReadsItsEnvironment()
{
    QTemporaryDir dir;
    const card::test::PracticeEnvironment knobs{{"WADAPI_CHAT_FILE", dir.filePath("chat.txt").toLocal8Bit()},
                                                {"WADAPI_ESP_LOG", dir.filePath("esp.log").toLocal8Bit()},
                                                {"WADAPI_BUSY", "2"}};
    inCall([&] { return entry<InitDDEFn>("InitDDE")(Title(), onStatus, onEvent, onText); });

    // Fetched before the file exists: the text callback still comes, once, with an empty string.
    fetch();
    write(dir.filePath("chat.txt"), "Tote: hello\r\n");
    fetch();
    QCOMPARE(texts, (QByteArrayList{"", "Tote: hello\r\n"}));

    for (int i = 0; i < 3; ++i)
        send(2, "Tote", "Bet 100 on 9 Win");
    QCOMPARE(statuses, (QByteArrayList{"6", "6", "0"}));
    // The log holds all three tries, the two answered busy included, so it tells what the program
    // attempted and not what went through.
    QCOMPARE(card::test::readFile(dir.filePath("esp.log")), QByteArray("2\tTote\tBet 100 on 9 Win\n").repeated(3));
}

void TestPracticeLink::libraryGuardsItsArguments()
{
    const card::test::PracticeEnvironment knobs{{"WADAPI_PACE", "0"}};
    // Without callbacks the calls below must still return 0 and have nowhere to report.
    entry<InitDDEFn>("InitDDE")(nullptr, nullptr, nullptr, nullptr); // no callbacks at all
    entry<DapiRegisterFn>("DapiRegister")(nullptr);
    QCOMPARE(entry<DapiGetAllTextFn>("DapiGetAllText")(nullptr), 0L);
    QCOMPARE(entry<DapiCommunicateFn>("DapiCommunicate")(nullptr, 2, nullptr, nullptr), 0L);

    // There is no KillDDE in between, so a second InitDDE has to put the new callbacks in place of
    // the null ones.
    inCall([&] { return entry<InitDDEFn>("InitDDE")(Title(), onStatus, onEvent, onText); });
    send(2, "Tote", "Bet 1 on 1 Win");
    // The return value stays 0 for a refused message; only the status callback tells, with "1".
    QCOMPARE(inCall([&] { return entry<DapiCommunicateFn>("DapiCommunicate")(Title(), 2, nullptr, nullptr); }), 0L);
    send(2, "Tote", QByteArray(70000, 'x')); // longer than any chat message
    QCOMPARE(statuses, (QByteArrayList{"0", "1", "1"}));

    // The library may write within the buffers, never past their terminators.
    char name[] = "Tote\0KEEP";
    char text[] = "Bet 1 on 1 Win\0KEEP";
    inCall([&] { return entry<DapiCommunicateFn>("DapiCommunicate")(Title(), 2, name, text); });
    QCOMPARE(statuses.size(), 4);
    QCOMPARE(statuses.last(), QByteArray("0"));
    // "Tote" takes four bytes and its terminator the fifth, so KEEP starts at 5. The bet has 14
    // letters and blanks, so there it starts at 15.
    QCOMPARE(QByteArray(name + 5), QByteArray("KEEP"));
    QCOMPARE(QByteArray(text + 15), QByteArray("KEEP"));
}

// The echo goes to standard output as UTF-8 while the chat handed to the
// program stays Windows-1252.
void TestPracticeLink::libraryEchoesOnStandardOutput()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString out = dir.filePath("stdout.txt");
    const card::test::PracticeEnvironment knobs{{"WADAPI_ECHO", "1"}, {"WADAPI_PACE", "0"}, {"WADAPI_SEED", "5"}};
    {
        StdoutToFile capture(out);
        inCall([&] { return entry<InitDDEFn>("InitDDE")(Title(), onStatus, onEvent, onText); });
        // Read while the capture is still on and before any fetch, so the library must write these
        // lines out during InitDDE and not leave them in a buffer.
        QCOMPARE(card::test::readFile(out).count('\n'), 3); // the room's chatter
        fetch();
        send(2, "Tote", "Bet 100 on 1 Win");
    }
    const QList<QByteArray> lines = card::test::readFile(out).split('\n');
    QCOMPARE(lines.last(), QByteArray()); // every line ended
    QVERIFY(lines.contains("Tote: \u00A5\u00A5\u00A5\u00A0Corvenna Rac\u00A1ng\u00A0\u00A5\u00A5\u00A5"));
    QVERIFY(lines.contains("Tote:  *** I am now ready to accept your bets *** "));
    // The text ends in a line end, so the last piece is empty and the one before it is the last
    // line: the reply to the bet.
    QVERIFY(lines[lines.size() - 2].startsWith("ESP from Tote: Thank you! Booked Bet 100 on 1 Win"));
    QCOMPARE(texts.size(), 1);
    // The literal is split because the C of Corvenna is a hex digit and would join the escape
    // \xA0.
    QVERIFY(texts[0].contains("Tote: \xA5\xA5\xA5\xA0" "Corvenna Rac\xA1ng"));
    // 0xC2 begins the UTF-8 form of all three special characters in the banner, so finding it
    // would mean the chat had been converted along with the echo.
    QVERIFY(!texts[0].contains("\xC2"));
    // Every line of the chat was echoed, in order.
    QList<QByteArray> chat;
    for (const QByteArray &line : linesOf(texts[0].toStdString()))
        chat << card::fromCp1252(line).toUtf8();
    // Only the beginning is compared: the chat was fetched before the bet, so the echo runs on
    // past it with the reply.
    QCOMPARE(lines.mid(0, chat.size()), chat);
#else
    QSKIP("Redirects standard output through POSIX calls");
#endif
}

// At a pace, the echo moves on as time passes, with no call into the library
// and no callback outside one (cleanup checks), and stops with KillDDE.
void TestPracticeLink::libraryEchoesLiveBetweenCalls()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString out = dir.filePath("stdout.txt");
    const card::test::PracticeEnvironment knobs{{"WADAPI_ECHO", "1"}, {"WADAPI_PACE", "0.01"}};
    // Looks into the file again and again for up to ten seconds and returns false if the line
    // never comes. It makes no call into the library, so whatever appears was printed without one.
    const auto printed = [&out](const char *line) {
        return QTest::qWaitFor([&] { return card::test::readFile(out).contains(line); }, 10000);
    };
    const auto startEvening = [&] { inCall([&] { return entry<InitDDEFn>("InitDDE")(Title(), onStatus, onEvent, onText); }); };
    const auto endEvening = [&] { return inCall([&] { return entry<KillDDEFn>("KillDDE")(); }); };
    // The outcomes are kept here and checked after the capture has ended. The starting values fail
    // the checks if a step does not deliver.
    bool ready = false, result = false, quiet = false, readyAgain = false;
    long closed = -1;
    QList<QByteArray> since;
    {
        // Qt Test reports on standard output too: the checks wait until it
        // is back.
        StdoutToFile capture(out);
        startEvening();
        ready = printed("Tote:  *** I am now ready to accept your bets *** ");
        result = printed("Tote: Result of race 1:");
        // Has to be read before the link closes and the next evening starts, since the later fetch
        // fills texts.
        quiet = texts.isEmpty() && statuses.isEmpty();

        // Lines keep coming at this pace until the link closes. Then an
        // evening with another host runs its own ticker through to its
        // ready call, many ticks, in which a ticker that outlived KillDDE
        // would have printed too.
        closed = endEvening();
        // Everything beyond this size was printed after KillDDE returned, which separates the two
        // evenings in one file.
        const qint64 closedAt = QFileInfo(out).size();
        qputenv("WADAPI_HOST", "Bookie");
        qputenv("WADAPI_LINES", "100000"); // the chat keeps every line, however late it is fetched
        startEvening();
        readyAgain = printed("Bookie:  *** I am now ready to accept your bets *** ");
        // Taken before the fetch, so the chat fetched next holds at least every line read here.
        // The other way round, the ticker could print a line the chat does not have yet.
        since = card::test::readFile(out).mid(closedAt).split('\n');
        fetch();
        endEvening();
    }
    QVERIFY(ready);
    QVERIFY(result);
    QVERIFY(quiet);
    QCOMPARE(closed, 0L);
    QVERIFY(readyAgain);
    // Everything printed since the close is the new evening's, as its chat
    // shows it from the first line.
    since.removeLast(); // past the last line end: nothing, or a line still being written
    QCOMPARE(texts.size(), 1);
    QList<QByteArray> chat;
    for (const QByteArray &line : linesOf(texts[0].toStdString()))
        chat << card::fromCp1252(line).toUtf8();
    // A line from the first evening's ticker anywhere after the close would break the match. The
    // chat may be longer, as the evening went on between reading the file and fetching.
    QCOMPARE(chat.mid(0, since.size()), since);
#else
    QSKIP("Redirects standard output through POSIX calls");
#endif
}

// The tests open no window; a core application without a GUI is enough for the event loop that
// qWaitFor runs.
QTEST_GUILESS_MAIN(TestPracticeLink)
#include "tst_practice_link.moc"
