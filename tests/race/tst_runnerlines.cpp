/*
 * Tests the path from a host's chat to what is shown of a runner, in three separate steps: picking
 * the host's runner lines, turning a line into numbered slots with captions, and gathering one
 * runner's full description. Each step has a table of rows and a test that Qt Test runs once per
 * row, so a new case needs only a new row. The steps are not chained: the entry and description
 * tables hold lines written as the first step leaves them, with the host's name already cut off.
 */
#include <QTest>

#include "race/RunnerDetails.h"
#include "race/RunnerLines.h"

using namespace card;

class TestRunnerLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostRunnerLines_data();
    void hostRunnerLines();
    void runnerEntries_data();
    void runnerEntries();
    void runnerDescription_data();
    void runnerDescription();
};

// Kept apart from the literals because it looks like an ordinary space in a failure message, while
// the first table depends on telling the two apart.
static const QString NB = QStringLiteral("\u00a0");

void TestRunnerLines::hostRunnerLines_data()
{
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("runnerLines");
    QTest::newRow("host's runner line kept without the name")
        << QStringList{"Tote: " + NB + "Horse #3. Dobbin: a fine stayer"} << "Tote"
        << QStringList{"Horse #3. Dobbin: a fine stayer"};
    QTest::newRow("without the no-break space dropped")
        << QStringList{"Tote: Horse #3. Dobbin: a fine stayer"} << "Tote" << QStringList{};
    // The cut goes by count, not by content: the name's length plus three, for colon, space and
    // no-break space. For "Tote" that is 4 + 3 = 7 characters, so here the H goes as well.
    QTest::newRow("no-break space elsewhere: still three characters dropped")
        << QStringList{"Tote: Horse #3. Dob" + NB + "bin: x"} << "Tote"
        << QStringList{"orse #3. Dob" + NB + "bin: x"};
    // The colon must follow the host's name directly, otherwise "Totem" and "Tote2" would pass as
    // "Tote".
    QTest::newRow("names that begin with the host's")
        << QStringList{"Totem: " + NB + "Horse #3. A: x", "Tote2: " + NB + "Horse #4. B: y"}
        << "Tote" << QStringList{};
    QTest::newRow("another speaker mentioning the host")
        << QStringList{"Ann: Tote: " + NB + "Horse #3. A: x"} << "Tote" << QStringList{};
    QTest::newRow("space between name and colon") << QStringList{"Tote : " + NB + "FormGuide: 1"}
                                                  << "Tote" << QStringList{};
    QTest::newRow("background lines dropped")
        << QStringList{"Tote: " + NB + "Background for Horse Number 3: bred on the moor"} << "Tote"
        << QStringList{};
    QTest::newRow("spaces around the line")
        << QStringList{"   Tote: " + NB + "FormGuide: 1-2  "} << "Tote" << QStringList{"FormGuide: 1-2"};
    QTest::newRow("host name with a space")
        << QStringList{"Dog Star: " + NB + "Runner #1. Rocket: x", "Star: " + NB + "FormGuide: 1"}
        << "Dog Star" << QStringList{"Runner #1. Rocket: x"};
    // Only six characters long, one fewer than the cut takes for "Tote". The line still counts and
    // gives one empty entry, not an empty list.
    QTest::newRow("nothing after the no-break space") << QStringList{"Tote:" + NB} << "Tote"
                                                      << QStringList{""};
}

void TestRunnerLines::hostRunnerLines()
{
    QFETCH(QStringList, chat);
    QFETCH(QString, host);
    QFETCH(QStringList, runnerLines);
    // The card:: is needed: inside the class the bare name finds this test method, which takes no
    // arguments.
    QCOMPARE(card::hostRunnerLines(chat, host), runnerLines);
}

void TestRunnerLines::runnerEntries_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("entries"); // "slot|caption" in order
    QTest::newRow("horse") << "Horse #3. Dobbin: a fine stayer" << QStringList{"3|3. Dobbin"};
    QTest::newRow("greyhound") << "Runner #12. Flash: a sprinter" << QStringList{"12|12. Flash"};
    QTest::newRow("name trimmed, spaces in the number skipped")
        << "  Horse # 7.   Lucky Star  : x" << QStringList{"7|7. Lucky Star"};
    // The number ends at the first full stop, so a fraction can only come in through an exponent:
    // 25E-1 is 2.5. A half rounds to the even slot, here 2, while the caption keeps the unrounded
    // number.
    QTest::newRow("2.5 goes to the even slot") << "Horse #25E-1. Half: x" << QStringList{"2|2.5. Half"};
    QTest::newRow("3.5 goes to the even slot") << "Horse #35E-1. Odd: x" << QStringList{"4|3.5. Odd"};
    QTest::newRow("20.5 rounds into the last slot") << "Horse #205E-1. Edge: x"
                                                    << QStringList{"20|20.5. Edge"};
    // The range is checked after rounding: -0.4 becomes 0 and is accepted, whereas -1 further down
    // is refused.
    QTest::newRow("just below zero rounds to the header")
        << "Horse #-4E-1. Neg: x" << QStringList{"0|-0.4. Neg"};
    QTest::newRow("hex number") << "Horse #&HA. Ten: x" << QStringList{"10|10. Ten"};
    // The first full stop cuts here too: the number is 2, and "5. Half" up to the colon becomes
    // the name.
    QTest::newRow("decimal point is the cut") << "Horse #2.5. Half: x" << QStringList{"2|2. 5. Half"};
    QTest::newRow("number 0 writes the header slot") << "Horse #0. Zero: x" << QStringList{"0|0. Zero"};
    QTest::newRow("horse, then runner after the first colon")
        << "Horse #3. Dobbin: Runner #4. Flash: x" << QStringList{"3|3. Dobbin", "4|4. Flash"};
    QTest::newRow("runner tag before the first colon is not read again")
        << "Horse #3. Runner #4 Dobbin: x" << QStringList{"3|3. Runner #4 Dobbin"};
    QTest::newRow("no full stop") << "Horse #4 Nodot: x" << QStringList{};
    QTest::newRow("no colon after the full stop") << "Horse #5. Nocolon" << QStringList{};
    // The colon that ends the name is looked for after the full stop, so the one behind the 6 does
    // not count.
    QTest::newRow("colon only before the full stop") << "Horse #6: Six. no colon" << QStringList{};
    QTest::newRow("number 21") << "Horse #21. Extra: x" << QStringList{};
    // 20.6 rounds to 21, one past the last slot, while 20.5 above rounds to 20 and fits.
    QTest::newRow("20.6 rounds past the last slot") << "Horse #206E-1. Over: x" << QStringList{};
    QTest::newRow("negative number") << "Runner #-1. Minus: x" << QStringList{};
    // 1E400 is beyond the range of a double, which ends near 1.8E308.
    QTest::newRow("number too large to read") << "Horse #1E400. Huge: x" << QStringList{};
    // The horse part is read first, and its failure gives up the whole line, even though the
    // runner part would be valid by itself. The next row shows that the reverse does not hold.
    QTest::newRow("broken horse part ends the line") << "Horse #21. X: Runner #4. Flash: y"
                                                     << QStringList{};
    QTest::newRow("broken runner part keeps the horse")
        << "Horse #3. Dobbin: Runner #4 Flash" << QStringList{"3|3. Dobbin"};
    QTest::newRow("not a runner line") << "FormGuide: 1-2-1" << QStringList{};
}

void TestRunnerLines::runnerEntries()
{
    QFETCH(QString, line);
    QFETCH(QStringList, entries);
    QStringList got;
    // Each entry is flattened to text so that one comparison covers slot, caption and order
    // together.
    for (const RunnerEntry &e : card::runnerEntries(line))
        got << QString::number(e.slot) + u'|' + e.caption;
    QCOMPARE(got, entries);
}

void TestRunnerLines::runnerDescription_data()
{
    const QStringList meeting{
        "Horse #1. Dobbin: a fine stayer", "Trained by Mrs Hay", "FormGuide: 1-2-1",
        "Horse #10. Thunder: the favourite", "FormGuide: 1-1-4",
    };
    QTest::addColumn<QStringList>("runnerLines");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("own line to form guide")
        << meeting << 1 << "Horse #1. Dobbin: a fine stayer Trained by Mrs Hay FormGuide: 1-2-1";
    QTest::newRow("'Horse #1.' does not start slot 10")
        << meeting << 10 << "Horse #10. Thunder: the favourite FormGuide: 1-1-4";
    QTest::newRow("no form guide: to the end")
        << QStringList{"Horse #2. B: x", "still going", "Horse #3. C: y"} << 2
        << "Horse #2. B: x still going Horse #3. C: y";
    // mid(3) drops runner 1's three lines. With no line of its own to start from, the description
    // begins at the first line left and so shows runner 10's text.
    QTest::newRow("own line missing: from the first line")
        << QStringList(meeting.mid(3)) << 1 << "Horse #10. Thunder: the favourite FormGuide: 1-1-4";
    // The runner form is preferred wherever it stands; between two horse lines, as in the next
    // row, the later one wins.
    QTest::newRow("runner line wins over a later horse line")
        << QStringList{"Runner #3. A: x", "FormGuide: 1", "Horse #3. B: y", "FormGuide: 2"} << 3
        << "Runner #3. A: x FormGuide: 1";
    QTest::newRow("last of two horse lines")
        << QStringList{"Horse #3. A: x", "FormGuide: 1", "Horse #3. B: y", "FormGuide: 2"} << 3
        << "Horse #3. B: y FormGuide: 2";
    // The search for the form guide includes the runner's own line, so the description can end
    // where it starts.
    QTest::newRow("form guide in the own line") << QStringList{"Horse #4. D: FormGuide: 9", "later"}
                                                << 4 << "Horse #4. D: FormGuide: 9";
    QTest::newRow("empty list") << QStringList{} << 1 << "";
}

void TestRunnerLines::runnerDescription()
{
    QFETCH(QStringList, runnerLines);
    QFETCH(int, index);
    QFETCH(QString, shown);
    QCOMPARE(card::runnerDescription(runnerLines, index), shown);
}

QTEST_GUILESS_MAIN(TestRunnerLines)
#include "tst_runnerlines.moc"
