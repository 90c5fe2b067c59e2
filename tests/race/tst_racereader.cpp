/*
 * Feeds chat text to a RaceReader and checks what it leaves behind: the host's name, the runner
 * lines, the slots, the resume marker, the ready state and any offer of another host. The chat
 * comes from fixture files, from short scripts cut into overlapping windows, or from a random
 * generator. getRunners takes the host field and returns its new text, so a test that reads more
 * than once passes the result on to the next call, while the reader itself keeps the race and its
 * place in the chat. Most checks go through filledSlots, which turns the slots into strings that
 * compare with a row's list. The last test runs the reader against test::RaceModel, click by
 * click.
 */
#include <QTest>

#include "race/Markers.h"
#include "race/RaceReader.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"
#include "support/RaceModel.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace card;

namespace {

// The no-break space that follows the speaker's "Tote: " in the runner and form guide lines built
// here. Lines made with hostLine do not get it.
const QString NB = QStringLiteral("\u00a0");

// The filled slots as "index|caption"; every other slot must be empty and
// transparent, and the header must read "Runners".
QStringList filledSlots(const RaceReader &reader)
{
    QStringList out;
    const auto &slots = reader.slots();
    for (int i = 1; i <= kRunnerCount; ++i) {
        // Either sign alone counts as filled, so a slot with only a caption or only a background
        // cannot pass as empty.
        if (!slots[i].caption.isEmpty() || slots[i].opaque) {
            out << QString::number(i) + u'|' + slots[i].caption;
            // Adds an entry that no row expects. A caption "4. X" on a transparent slot gives
            // "4|4. X" and "slot 4 half filled", so the comparison fails and its output names the
            // slot.
            if (!slots[i].opaque || slots[i].caption.isEmpty())
                out << QStringLiteral("slot %1 half filled").arg(i);
        }
    }
    // The header is reported only when it is wrong, which lets the expected lists name runners
    // alone.
    if (slots[0].caption != QLatin1String("Runners"))
        out << "header: " + slots[0].caption;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and calls the matching _data function first to fill its
// table. A test with a table runs once per row and builds a new RaceReader each time, so no race
// carries over from row to row.
class TestRaceReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void meetings_data();
    void meetings();
    void details_data();
    void details();
    void scrolledChatResumesReading();
    void raceBoundaries_data();
    void raceBoundaries();
    void noHostKeepsSlots();
    void otherSpeakers_data();
    void otherSpeakers();
    void hostField_data();
    void hostField();
    void clickOnHeaderOrEmptySlot();
    void scratchFile();
    void unwritableScratchStillReads();
    void matchesLineByLineReading();

private:
    // Must match the folder given to the reader and the file name it writes there.
    QString scratchPath() const { return workDir_.filePath(QStringLiteral("temp.tmp")); }
    // A folder that is not there: no scratch file can be written.
    QString missingFolder() const { return workDir_.filePath(QStringLiteral("no-such-folder")); }

    // One folder serves the whole run, so temp.tmp from one test is still there when the next
    // begins.
    QTemporaryDir workDir_; // the scratch file lands here
};

// Runs before the other tests. A failure here makes Qt Test skip them, so a missing folder does
// not show up as a string of scratch file failures.
void TestRaceReader::initTestCase()
{
    QVERIFY(workDir_.isValid());
}

void TestRaceReader::meetings_data()
{
    // The runner lines are expected without speaker and no-break space, while the resume column
    // holds the whole chat line, speaker included.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("runnerLines");
    QTest::addColumn<QStringList>("slots");
    QTest::addColumn<QString>("resume"); // where the next click reads on from
    QTest::newRow("clean horse meeting")
        << "horse_meeting.txt" << "Tote"
        << QStringList{"Horse #1. Dobbin: a fine stayer who likes soft ground",
                       "Trained by Mrs Hay, ridden by Jo Small", "FormGuide: 1-2-1",
                       "Horse #2. Bluebell: quick out of the stalls", "FormGuide: 3-3-2",
                       "Horse #10. Thunder Road: the favourite", "FormGuide: 1-1-4"}
        << QStringList{"1|1. Dobbin", "2|2. Bluebell", "10|10. Thunder Road"} << "Tote: " + NB + "FormGuide: 1-1-4";
    QTest::newRow("greyhound meeting")
        << "greyhound_meeting.txt" << "Dog Star"
        << QStringList{"Runner #1. Rocket: fast from trap one", "FormGuide: 2-2-1",
                       "Runner #12. Flash: a sprinter from the north",
                       "Clocked 29.1 seconds last week", "FormGuide: 1-3-1"}
        << QStringList{"1|1. Rocket", "12|12. Flash"} << "Dog Star: " + NB + "FormGuide: 1-3-1";
    QTest::newRow("busy room")
        << "busy_room.txt" << "Tote"
        << QStringList{"Horse #3. Dobbin: a fine stayer", "FormGuide: 2-1-1",
                       "Horse #4. Bay Lad: late entry", "FormGuide: 4-4-4"}
        << QStringList{"3|3. Dobbin", "4|4. Bay Lad"} << "Tote: " + NB + "Horse #4. Bay Lad: late entry";
    QTest::newRow("runner lines without the no-break space")
        << "no_break_space_missing.txt" << "Tote"
        << QStringList{"Horse #3. Clover: this one has it", "FormGuide: 5-2-3"}
        << QStringList{"3|3. Clover"} << "Tote: " + NB + "Horse #3. Clover: this one has it";
    // The broken lines stay among the runner lines, yet most fill no slot: number 4 has no full
    // stop, 5 has no colon, 21 is out of range and 1E400 is more than a double can hold. For
    // "#2.5. Half" the number ends at the first full stop, so slot 2 gets "2. " and then "5.
    // Half". Clover, after them, shows that a bad line does not stop the reading.
    QTest::newRow("broken runner lines")
        << "broken_runner_lines.txt" << "Tote"
        << QStringList{"Horse #1. Dobbin: a fine stayer", "Horse #4 Nodot: no full stop anywhere",
                       "Horse #5. Nocolon and no end to the name", "Horse #0. Zero: numbered nought",
                       "Horse #21. Extra: one too many", "Horse #2.5. Half: between two and three",
                       "Horse #1E400. Huge: too large to read",
                       "Horse #3. Clover: read after the broken ones", "FormGuide: 5-2-3"}
        << QStringList{"1|1. Dobbin", "2|2. 5. Half", "3|3. Clover"}
        << "Tote: " + NB + "Horse #1E400. Huge: too large to read";
}

void TestRaceReader::meetings()
{
    QFETCH(QString, file);
    QFETCH(QString, host);
    QFETCH(QStringList, runnerLines);
    QFETCH(QStringList, slots);
    RaceReader reader(workDir_.path());
    QString hostName;
    // The empty host name makes the reader find the host in the chat, so the next check covers
    // detection as well as the return value.
    hostName = reader.getRunners(test::raceFixture(file), hostName);
    QCOMPARE(hostName, host);
    QCOMPARE(reader.runnerLines(), runnerLines);
    QCOMPARE(filledSlots(reader), slots);
    // Reading began after the last experts line, the host's, and the next
    // click reads on from the third line from the end of what this one read.
    QTEST(reader.resumeMarker(), "resume");
}

void TestRaceReader::details_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("caption");
    // The number comes with one blank in front whatever its length: " 1" for slot 1 and " 10" for
    // slot 10, so it is not padding to a width.
    QTest::addColumn<QString>("runnerNumber");
    // The details run from the runner's own line up to and including the form guide, joined by
    // single blanks. Dobbin's three lines become one string, and Bluebell's, which come next, are
    // not in it.
    QTest::newRow("background line left out")
        << "horse_meeting.txt" << 1
        << "Horse #1. Dobbin: a fine stayer who likes soft ground Trained by Mrs Hay, ridden by Jo Small FormGuide: 1-2-1"
        << "1. Dobbin" << " 1";
    QTest::newRow("two-digit slot") << "horse_meeting.txt" << 10
                                    << "Horse #10. Thunder Road: the favourite FormGuide: 1-1-4"
                                    << "10. Thunder Road" << " 10";
    QTest::newRow("greyhound in the right column")
        << "greyhound_meeting.txt" << 12
        << "Runner #12. Flash: a sprinter from the north Clocked 29.1 seconds last week FormGuide: 1-3-1"
        << "12. Flash" << " 12";
    QTest::newRow("broken lines shown up to the form guide")
        << "broken_runner_lines.txt" << 3 << "Horse #3. Clover: read after the broken ones FormGuide: 5-2-3"
        << "3. Clover" << " 3";
}

void TestRaceReader::details()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    RaceReader reader(workDir_.path());
    QString hostName;
    hostName = reader.getRunners(test::raceFixture(file), hostName);
    const std::optional<RunnerDetails> shown = reader.runnerClicked(index);
    // The result is empty when the slot has no runner, so it is checked before the lines below
    // look inside it.
    QVERIFY(shown);
    QTEST(shown->description, "details");
    QTEST(shown->caption, "caption");
    QTEST(shown->runnerNumber, "runnerNumber");
}

void TestRaceReader::scrolledChatResumesReading()
{
    RaceReader reader(workDir_.path());
    QString hostName;
    hostName = reader.getRunners(test::raceFixture("scrolled_first.txt"), hostName);
    QCOMPARE(filledSlots(reader), (QStringList{"1|1. Dobbin", "2|2. Bluebell"}));
    // This marker is the only link to the second read, which has no experts line to start from.
    QCOMPARE(reader.resumeMarker(), "Tote: " + NB + "FormGuide: 3-3-2");

    // The experts line has scrolled away: reading resumes after the marker,
    // so only what the host printed since is added to the race, and the
    // runners read before stay with their details.
    hostName = reader.getRunners(test::raceFixture("scrolled_second.txt"), hostName);
    QCOMPARE(hostName, QStringLiteral("Tote"));
    // Not the marker's own line again, nor the two after it: no line twice.
    QCOMPARE(reader.runnerLines(),
             (QStringList{"Horse #1. Dobbin: a fine stayer", "FormGuide: 1-2-1",
                          "Horse #2. Bluebell: quick out of the stalls", "FormGuide: 3-3-2",
                          "Horse #3. Clover: a late developer", "FormGuide: 5-2-3"}));
    QCOMPARE(filledSlots(reader), (QStringList{"1|1. Dobbin", "2|2. Bluebell", "3|3. Clover"}));
    QCOMPARE(reader.runnerClicked(1)->description, QStringLiteral("Horse #1. Dobbin: a fine stayer FormGuide: 1-2-1"));
    QVERIFY(reader.hostReady());
    // The marker has moved on with the second read, so a third would not take up Bluebell's lines
    // again.
    QCOMPARE(reader.resumeMarker(), "Tote: " + NB + "Horse #3. Clover: a late developer");

    // Without the marker the same chat is read from its first line.
    RaceReader fresh(workDir_.path());
    hostName = fresh.getRunners(test::raceFixture("scrolled_second.txt"), hostName);
    QCOMPARE(fresh.runnerLines().first(), QStringLiteral("FormGuide: 1-2-1"));
    // Only runner 1's form guide is left in this chat. It is read, as the check above shows, but
    // without the "Horse #1" line nothing fills slot 1.
    QCOMPARE(filledSlots(fresh), (QStringList{"2|2. Bluebell", "3|3. Clover"}));
}

namespace {

// runnerLine(2, "B") is read as slot 2 with the caption "2. B" and the details "Horse #2. B:
// fine".
QString runnerLine(int n, const QString &name, const QString &speaker = QStringLiteral("Tote"))
{
    return speaker + ": " + NB + "Horse #" + QString::number(n) + ". " + name + ": fine";
}
// For the marker lines and others that need no no-break space.
QString hostLine(const QString &text) { return "Tote: " + text; }

// One read of a script: its lines [first, last), with the host field as
// typed, or as the last read left it when typed is null.
struct HostRead {
    int first, last;
    // Null and empty differ here. Null, written {} in the rows, keeps the field as it was; an
    // empty string that is not null clears it, as a player would.
    QString typed;
};

// The last read's offer as "<speaker>|<line kind>", empty for none.
QString offerMade(const RaceReader &reader)
{
    if (!reader.offer())
        return {};
    // The marker's value is the index, so the order must follow that of the reader's marker kinds,
    // and a further kind needs a further entry.
    static const char *const kinds[] = {"banner", "ready", "experts"};
    return reader.offer()->speaker + u'|' + QLatin1String(kinds[int(reader.offer()->marker)]);
}

} // namespace

// Qt's meta-type system must know HostRead for the QList<Read> column. The macro specialises a Qt
// template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(HostRead)

// A script of chat lines and the windows of it that successive reads see,
// as a chat client that keeps a few lines shows them.
void TestRaceReader::raceBoundaries_data()
{
    using Window = QPair<int, int>; // lines [first, last) of the script
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<Window>>("reads");
    QTest::addColumn<QStringList>("slots");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("index"); // a runner whose details are checked
    QTest::addColumn<QString>("details");
    const QString experts = hostLine(expertsMarker());
    const QString ready = hostLine(readyMarker());
    const QString banner = hostLine(hostBannerMarker());
    const QString remark = "Tote: " + NB + "Loves soft ground";
    auto form = [](int n) { return "Tote: " + NB + "FormGuide: " + QString::number(n); };

    QTest::newRow("scrolled past: every runner stays")
        << QStringList{experts, runnerLine(1, "A"), form(1), "Ann: a", runnerLine(2, "B"), form(2), "Bob: b",
                       runnerLine(3, "C"), form(3), ready}
        << QList<Window>{{0, 4}, {1, 7}, {4, 10}} << QStringList{"1|1. A", "2|2. B", "3|3. C"} << true << 1
        << "Horse #1. A: fine FormGuide: 1";
    QTest::newRow("a new race's experts line clears the old runners")
        << QStringList{experts, runnerLine(1, "A"), runnerLine(2, "B"), runnerLine(3, "C"), ready, banner,
                       experts, runnerLine(1, "X")}
        << QList<Window>{{0, 5}, {3, 8}} << QStringList{"1|1. X"} << false << 1 << "Horse #1. X: fine";
    // The second window holds neither the marker nor an experts line, so the reader cannot tell
    // how much it missed. Keeping runners 1 and 3 next to Y could mix two races.
    QTest::newRow("place lost: the first runner line starts a new race")
        << QStringList{experts, runnerLine(1, "A"), runnerLine(2, "B"), runnerLine(3, "C"), "Ann: a", "Bob: b",
                       "Cy: c", "Di: d", runnerLine(2, "Y"), form(2)}
        << QList<Window>{{0, 4}, {6, 10}} << QStringList{"2|2. Y"} << false << 2 << "Horse #2. Y: fine FormGuide: 2";
    // The first read took in the ready line, yet ready is expected false at the end: the slots
    // outlast the lost place, the ready state does not.
    QTest::newRow("place lost with no runner line: the race stays")
        << QStringList{experts, runnerLine(1, "A"), runnerLine(2, "B"), ready, "Ann: a", "Bob: b", "Cy: c"}
        << QList<Window>{{0, 4}, {4, 7}} << QStringList{"1|1. A", "2|2. B"} << false << 2 << "Horse #2. B: fine";
    QTest::newRow("runner lines after the host's ready line are a new race")
        << QStringList{runnerLine(1, "A"), runnerLine(2, "B"), ready, "Ann: a", runnerLine(1, "X")}
        << QList<Window>{{0, 3}, {0, 5}} << QStringList{"1|1. X"} << false << 1 << "Horse #1. X: fine";
    QTest::newRow("runner lines after the host's banner are a new race")
        << QStringList{experts, runnerLine(1, "A"), runnerLine(2, "B"), runnerLine(3, "C"), banner, runnerLine(1, "X")}
        << QList<Window>{{0, 4}, {1, 6}} << QStringList{"1|1. X"} << false << 1 << "Horse #1. X: fine";
    // Both lines fall in one read and the later one decides: the banner takes back the ready state
    // but clears no slot.
    QTest::newRow("the host's banner after its ready line: the race stays, a new one may be listed")
        << QStringList{experts, runnerLine(1, "A"), ready, banner} << QList<Window>{{0, 4}} << QStringList{"1|1. A"}
        << false << 1 << "Horse #1. A: fine";
    // Both quotes hold the ready text but neither is spoken by Tote. Were one taken for the
    // host's, runner 3 would open a new race and slots 1 and 2 would be empty.
    QTest::newRow("a player quoting the ready line: the listing goes on")
        << QStringList{experts, runnerLine(1, "A"), runnerLine(2, "B"), "Totem: Tote said" + readyMarker(),
                       "Ann: Tote: " + readyMarker() + "at last", runnerLine(3, "C")}
        << QList<Window>{{0, 3}, {0, 5}, {1, 6}} << QStringList{"1|1. A", "2|2. B", "3|3. C"} << false << 3
        << "Horse #3. C: fine";
    QTest::newRow("a remark made twice is not where the last read ended")
        << QStringList{experts, runnerLine(1, "A"), remark, form(1), runnerLine(2, "B"), remark, form(2), ready}
        << QList<Window>{{0, 5}, {2, 8}} << QStringList{"1|1. A", "2|2. B"} << true << 2
        << "Horse #2. B: fine Loves soft ground FormGuide: 2";
}

void TestRaceReader::raceBoundaries()
{
    using Window = QPair<int, int>;
    QFETCH(QStringList, script);
    QFETCH(QList<Window>, reads);
    QFETCH(int, index);
    RaceReader reader(missingFolder());
    QString host = QStringLiteral("Tote");
    // One reader sees all the windows in turn, as what it keeps between reads is what the rows
    // test. The second number of a window is an end, so the length passed to mid is the
    // difference.
    for (const Window &read : std::as_const(reads))
        host = reader.getRunners(toCp1252(script.mid(read.first, read.second - read.first).join("\r\n")), host);
    QCOMPARE(host, QStringLiteral("Tote"));
    QTEST(filledSlots(reader), "slots");
    QTEST(reader.hostReady(), "ready");
    // The result is used without a check, so a row's index must name a slot that is filled after
    // its last read.
    QTEST(reader.runnerClicked(index)->description, "details");
}

// Reads of a script as in raceBoundaries, each with the host field as the
// last read left it, or as the player typed it or took it from an offer.
void TestRaceReader::otherSpeakers_data()
{
    using Read = HostRead;
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<Read>>("reads");
    QTest::addColumn<QStringList>("hosts");  // the field after each read
    QTest::addColumn<QStringList>("offers"); // each read's offer
    QTest::addColumn<QStringList>("slots");
    QTest::addColumn<bool>("ready");
    const QString experts = hostLine(expertsMarker());
    const QString ready = hostLine(readyMarker());
    const QString banner = hostLine(hostBannerMarker());
    const QString bobBanner = "Bob: " + hostBannerMarker();
    const QString bobReady = "Bob: " + readyMarker();
    const QString bobExperts = "Bob: " + expertsMarker();
    const QStringList toteListing{experts, runnerLine(1, "A"), runnerLine(2, "B")};
    const QString none;

    QTest::newRow("another speaker's banner changes nothing, offered once")
        << toteListing + QStringList{bobBanner, runnerLine(3, "C")}
        << QList<Read>{{0, 3, {}}, {0, 4, {}}, {0, 5, {}}} << QStringList{"Tote", "Tote", "Tote"}
        << QStringList{none, "Bob|banner", none} << QStringList{"1|1. A", "2|2. B", "3|3. C"} << false;
    QTest::newRow("another speaker's ready line neither names a host nor ends the race")
        << toteListing + QStringList{bobReady, runnerLine(3, "C")}
        << QList<Read>{{0, 3, {}}, {0, 4, {}}, {0, 5, {}}} << QStringList{"Tote", "Tote", "Tote"}
        << QStringList{none, "Bob|ready", none} << QStringList{"1|1. A", "2|2. B", "3|3. C"} << false;
    // Runner 1 of Bob must not replace Tote's: slot 1 still shows A, and Tote's runner 3 joins the
    // same race.
    QTest::newRow("another speaker's experts line keeps the race")
        << toteListing + QStringList{bobExperts, runnerLine(1, "X", "Bob"), runnerLine(3, "C")}
        << QList<Read>{{0, 3, {}}, {0, 4, {}}, {0, 6, {}}} << QStringList{"Tote", "Tote", "Tote"}
        << QStringList{none, "Bob|experts", none} << QStringList{"1|1. A", "2|2. B", "3|3. C"} << false;
    QTest::newRow("the ready line after the banner has scrolled away")
        << QStringList{banner} + toteListing + QStringList{bobReady}
        << QList<Read>{{0, 4, {}}, {2, 5, {}}} << QStringList{"Tote", "Tote"} << QStringList{none, "Bob|ready"}
        << QStringList{"1|1. A", "2|2. B"} << false;
    // With an empty field the ready line outranks Tote's experts line and makes Bob the host. He
    // has listed no runner, so the slots stay empty, and a host found this way is not offered as
    // well.
    QTest::newRow("no host known: the ready line decides as ever")
        << toteListing + QStringList{bobReady} << QList<Read>{{0, 4, {}}} << QStringList{"Bob"}
        << QStringList{none} << QStringList{} << true;
    // Detection reads "Tot" from this ready line, and nobody of that name has runners. The second
    // read sees the same four lines with "Tote" typed and fills both slots, so a changed name
    // reads the chat anew and not from the last marker.
    QTest::newRow("a typed name is kept across reads")
        << toteListing + QStringList{"Tote: *** I am now ready to accept your bets *** "}
        << QList<Read>{{0, 4, {}}, {0, 4, "Tote"}, {0, 4, {}}} << QStringList{"Tot", "Tote", "Tote"}
        << QStringList{none, none, none} << QStringList{"1|1. A", "2|2. B"} << true;
    // Clearing the field drops Tote: Bob's banner now names the host without an offer, and Tote's
    // runners leave the slots.
    QTest::newRow("an emptied field detects afresh")
        << toteListing + QStringList{bobBanner, runnerLine(4, "D", "Bob")}
        << QList<Read>{{0, 3, {}}, {0, 5, ""}} << QStringList{"Tote", "Bob"} << QStringList{none, none}
        << QStringList{"4|4. D"} << false;
    QTest::newRow("an offer taken: the new host's race")
        << toteListing + QStringList{bobBanner, bobExperts, runnerLine(1, "X", "Bob"), runnerLine(3, "C")}
        << QList<Read>{{0, 3, {}}, {0, 4, {}}, {0, 7, "Bob"}} << QStringList{"Tote", "Tote", "Bob"}
        << QStringList{none, "Bob|banner", none} << QStringList{"1|1. X"} << false;
    QTest::newRow("the real host's next race after another's banner")
        << toteListing + QStringList{ready, bobBanner, banner, experts, runnerLine(1, "X")}
        << QList<Read>{{0, 4, {}}, {0, 5, {}}, {0, 8, {}}} << QStringList{"Tote", "Tote", "Tote"}
        << QStringList{none, "Bob|banner", none} << QStringList{"1|1. X"} << false;
    // The two banners have the same text, so an offer cannot be held back for its wording alone
    // while the reader knows its place: the later one is a new line.
    QTest::newRow("a newer line of another speaker is offered anew")
        << toteListing + QStringList{bobBanner, runnerLine(3, "C"), bobBanner}
        << QList<Read>{{0, 3, {}}, {0, 4, {}}, {0, 5, {}}, {0, 6, {}}}
        << QStringList{"Tote", "Tote", "Tote", "Tote"} << QStringList{none, "Bob|banner", none, "Bob|banner"} << QStringList{"1|1. A", "2|2. B", "3|3. C"} << false;
    // The second window shows only two lines, both from the middle of the first read, and Bob's
    // banner is one of them. The player has had that offer, so it must not come up again.
    QTest::newRow("the card's place lost: a line offered is not offered again")
        << QStringList{experts, bobBanner, "Ann: a", "Cy: c", "Di: d"}
        << QList<Read>{{0, 5, "Tote"}, {1, 3, {}}} << QStringList{"Tote", "Tote"}
        << QStringList{"Bob|banner", none} << QStringList{} << false;
}

void TestRaceReader::otherSpeakers()
{
    using Read = HostRead;
    QFETCH(QStringList, script);
    QFETCH(QList<Read>, reads);
    RaceReader reader(missingFolder());
    QString host;
    QStringList hosts, offers;
    for (const Read &read : std::as_const(reads)) {
        // Only a typed name replaces the field. Otherwise the result of the last read goes back
        // in.
        if (!read.typed.isNull())
            host = read.typed;
        host = reader.getRunners(toCp1252(script.mid(read.first, read.last - read.first).join("\r\n")), host);
        hosts << host;
        // The offer belongs to the latest read, so it is noted after every one. The slots and the
        // ready state are compared once, after the last.
        offers << offerMade(reader);
    }
    QTEST(hosts, "hosts");
    QTEST(offers, "offers");
    QTEST(filledSlots(reader), "slots");
    QTEST(reader.hostReady(), "ready");
}

void TestRaceReader::noHostKeepsSlots()
{
    RaceReader reader(workDir_.path());
    QString hostName;
    hostName = reader.getRunners(test::raceFixture("horse_meeting.txt"), hostName);
    const QStringList before = filledSlots(reader);
    const QString resumeBefore = reader.resumeMarker();

    const QStringList linesBefore = reader.runnerLines();

    // With an empty field and no marker line in the chat, the reader has no way to name a host.
    hostName.clear();
    const QByteArray chat = "Ann: anyone racing?\r\n\r\nBob: not yet";
    hostName = reader.getRunners(chat, hostName);
    QCOMPARE(hostName, QString());
    // Nobody's lines were read: the race stays as it was, and the next click
    // reads on from where the last one with a host stopped. The scratch file
    // still holds the chat.
    QCOMPARE(reader.resumeMarker(), resumeBefore);
    QFile scratch(scratchPath());
    QVERIFY(scratch.open(QIODevice::ReadOnly));
    // The blank line inside the chat is kept, and one line end is added after the last line.
    QCOMPARE(scratch.readAll(), chat + "\r\n");
    QCOMPARE(reader.runnerLines(), linesBefore);
    QCOMPARE(filledSlots(reader), before);
    QVERIFY(reader.hostReady());

    // The details must survive too, not just the captions: they are built from the kept race and
    // not from the chat just read.
    const std::optional<RunnerDetails> shown = reader.runnerClicked(2);
    QVERIFY(shown);
    QCOMPARE(shown->description, QStringLiteral("Horse #2. Bluebell: quick out of the stalls FormGuide: 3-3-2"));
    QCOMPARE(shown->caption, QStringLiteral("2. Bluebell"));
    QCOMPARE(shown->runnerNumber, QStringLiteral(" 2"));
}

void TestRaceReader::hostField_data()
{
    // The chats hold runner 2 from Tote and runner 5 from Ann, so the filled slot tells whose
    // lines were read.
    const QString bluebell = "Tote: " + NB + "Horse #2. Bluebell: quick off the mark";
    const QString players = "Ann: " + NB + "Horse #5. Mine: a player's own";
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QString>("shown"); // what the host field must show after the click
    QTest::addColumn<QStringList>("slots");
    QTest::newRow("no marker: the field names the host")
        << "Tote" << QStringList{bluebell, players} << "Tote" << QStringList{"2|2. Bluebell"};
    // The blank at the end counts: "Tote " matches no speaker, so no slot is filled and the field
    // is returned as typed.
    QTest::newRow("no marker: the field read untrimmed")
        << "Tote " << QStringList{bluebell, players} << "Tote " << QStringList{};
    QTest::newRow("a known host stays over a detected one")
        << "Ann" << QStringList{"Tote: " + expertsMarker(), bluebell, players} << "Ann"
        << QStringList{"5|5. Mine"};
    // The experts line has no speaker in front, so it gives no name to put in place of Ann.
    QTest::newRow("marker naming nobody keeps the field")
        << "Ann" << QStringList{expertsMarker(), bluebell, players} << "Ann" << QStringList{"5|5. Mine"};
}

void TestRaceReader::hostField()
{
    QFETCH(QString, field);
    QFETCH(QStringList, chat);
    RaceReader reader(missingFolder());
    // The reader is new, so the name can come only from the field or from this chat.
    QTEST(reader.getRunners(toCp1252(chat.join("\r\n")), field), "shown");
    QTEST(filledSlots(reader), "slots");
}

void TestRaceReader::clickOnHeaderOrEmptySlot()
{
    RaceReader reader(workDir_.path());
    QString hostName;
    hostName = reader.getRunners(test::raceFixture("broken_runner_lines.txt"), hostName); // a 0 line wrote the header
    QCOMPARE(reader.slots()[0].caption, QStringLiteral("Runners"));
    // In order: the header, the slot whose line had no full stop, the last slot, which is empty
    // here, and one index beyond each end. Each must give no details.
    for (int index : {0, 4, kRunnerCount, -1, kRunnerCount + 1})
        QVERIFY2(!reader.runnerClicked(index), qPrintable(QString::number(index)));
    // Checked again after the clicks, as a click on the header must not change it either.
    QCOMPARE(reader.slots()[0].caption, QStringLiteral("Runners"));
}

void TestRaceReader::scratchFile()
{
    // An earlier test may have left its own copy. With that gone, the file opened below can only
    // come from this read.
    QFile::remove(scratchPath());
    RaceReader reader(workDir_.path());
    QString hostName;
    hostName = reader.getRunners(test::raceFixture("busy_room.txt"), hostName);
    QFile file(scratchPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared as bytes, so a change of encoding on the way to the disk would show.
    QCOMPARE(file.readAll(), test::raceFixture("busy_room.txt") + "\r\n");
}

void TestRaceReader::unwritableScratchStillReads()
{
    RaceReader reader(missingFolder());
    QString hostName;
    hostName = reader.getRunners(test::raceFixture("greyhound_meeting.txt"), hostName);
    QCOMPARE(hostName, QStringLiteral("Dog Star"));
    QCOMPARE(filledSlots(reader), (QStringList{"1|1. Rocket", "12|12. Flash"}));
    // The reader must not create the folder to make room for its file.
    QVERIFY(!QFile::exists(missingFolder()));
}

namespace {

QString randomChat(QRandomGenerator &random)
{
    // The pieces are chosen to nearly match: "Totem: " and "Tote:" without a blank beside "Tote:
    // ", lone "\r" and "\n" beside "\r\n", and a snowman that code page 1252 cannot hold. "\r\n"
    // is listed twice to be drawn twice as often.
    static const QStringList pieces{
        "Tote: ", "Totem: ", "Ann: ", "Tote:", expertsMarker(), readyMarker(), hostBannerMarker(),
        NB + "Horse #3. Dobbin: x", "FormGuide: 1", "\r", "\n", "\r\n", "\r\n", "  ", "x", "?",
        QString::fromUtf8("☃"), "T", ":",
    };
    QString chat;
    // Draws 0 to 39 pieces, so an empty chat is among the cases.
    for (int n = random.bounded(40); n > 0; --n) {
        // About one draw in eight is a single byte from 0 to 255, which brings in control
        // characters and bytes no piece contains.
        if (random.bounded(8) == 0)
            chat += fromCp1252(QByteArray(1, char(random.bounded(256))));
        else
            chat += pieces[random.bounded(pieces.size())];
    }
    return chat;
}

} // namespace

// Compares the reader with a separate model of the same rules on random chats. The seed is fixed,
// so each run makes the same chats and a failure can be repeated.
void TestRaceReader::matchesLineByLineReading()
{
    // Thousands of clicks: leave the disk out, the scratch file has its own tests.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 3000; ++round) {
        RaceReader reader(missingFolder());
        test::RaceModel expected;
        // About half the rounds begin with a known host and the others leave it to detection.
        QString host = random.bounded(2) ? QStringLiteral("Tote") : QString();
        QString expectedHost = host;
        QString chat = randomChat(random);
        // The three clicks share one reader and one model. The text dropped between them may be
        // none or all of it, so the resume marker is sometimes still there and sometimes gone.
        for (int click = 0; click < 3; ++click) {
            host = reader.getRunners(toCp1252(chat), host);
            expectedHost = expected.click(test::modelChatLines(toCp1252(chat)), expectedHost);
            // Names the round and click and gives the chat percent-encoded, so line ends and
            // control characters can be read in the failure message.
            const QByteArray where = "round " + QByteArray::number(round) + " click "
                + QByteArray::number(click) + ": " + chat.toUtf8().toPercentEncoding(" :#");
            QVERIFY2(host == expectedHost, where);
            QVERIFY2(reader.resumeMarker() == expected.resume, where);
            QVERIFY2(reader.runnerLines() == expected.runnerLines, where);
            QVERIFY2(reader.hostReady() == expected.ready, where);
            // Must come before the block below, which looks into both offers after testing only
            // the reader's.
            QVERIFY2(reader.offer().has_value() == expected.offer.has_value(), where);
            if (reader.offer()) {
                QVERIFY2(reader.offer()->line == expected.offer->line, where);
                QVERIFY2(reader.offer()->speaker == expected.offer->speaker, where);
                // The model keeps the kind as a plain number, so its numbering must follow the
                // order of the reader's marker kinds.
                QVERIFY2(int(reader.offer()->marker) == expected.offer->marker, where);
            }
            // The chat scrolls: older text goes, new text comes.
            chat = chat.mid(random.bounded(int(chat.size()) + 1)) + randomChat(random);
        }
    }
}

// The reader needs no widgets, so this main starts without a GUI application and runs where there
// is no display.
QTEST_GUILESS_MAIN(TestRaceReader)
#include "tst_racereader.moc"
