// Hostile input through the real handlers of the main window. Each row
// delivers a chat and types into the fields, key by key, what no player should, then
// clicks "Get Runners", every runner slot, "Add" and "Send". Whatever the
// row, the card must go on working: the slots hold only runners 1 to 20,
// the amount field a whole number, the bet listed before the row stays
// listed, the total follows the listed lines, and every line goes out.
// And a player in the room who posts one of the host's marker lines once
// a bet is made never gets that bet without the player's word.
#include <QTest>

#include "support/WindowFixture.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace card;

namespace {

// The byte \xa1 stands where an i would, so the text matches only if the card compares these exact
// Cp1252 bytes.
const QByteArray kExperts = "Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.";
const QByteArray kReady = " *** I am now ready to accept your bets *** ";
// The literal is split after \xa0 because the C that follows is a hex digit: written in one piece,
// the escape would swallow it.
const QByteArray kBanner = "\xa5\xa5\xa5\xa0" "Corvenna Rac\xa1ng\xa0\xa5\xa5\xa5";
// The line that the first addBet of hostileInput lists: amount 100, runner 9, type Win.
const QString kSeedBet = QStringLiteral("Bet 100 on 9 Win");

// The host's runner line for a number as written, with a name.
QByteArray runnerLine(const QByteArray &number, const QByteArray &name)
{
    // The number goes in exactly as given, so a row can pass "-1" or "&HFFFF". The sender is Tote
    // in each line built here.
    return "Tote: \xa0Horse #" + number + ". " + name + ": a runner\r\n";
}

QByteArray randomBytesWithoutNul(int size)
{
    // A fixed seed gives the same bytes on each run, so a row that fails can be run again
    // unchanged.
    QRandomGenerator random(20240607);
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded(255) yields 0 to 254, and adding 1 makes that 1 to 255, so a zero byte cannot occur.
    for (char &b : bytes)
        b = char(1 + random.bounded(255));
    return bytes;
}

} // namespace

// QTest calls init and cleanup around each data row, so each row starts with a new window, while
// the directory stays the same for the whole run.
class TestHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hostileInput_data();
    void hostileInput();
    void impostorGetsNoBet_data();
    void impostorGetsNoBet();

private:
    // Valid only between init and cleanup, while fixture holds a window.
    const card::test::WindowDriver &driver() const { return fixture->driver(); }
    void addBet(const QString &amount, const QString &runner, const QString &type);
    void checkSlots();

    // Declared before fixture, so it is destroyed after it: the directory outlives any window that
    // was given its path.
    QTemporaryDir dir;
    std::unique_ptr<card::test::WindowFixture> fixture;
};

void TestHostile::initTestCase()
{
    // A failure here makes QTest skip the test functions, none of which could work without the
    // directory.
    QVERIFY(dir.isValid());
}

void TestHostile::init()
{
    fixture = std::make_unique<card::test::WindowFixture>(dir.path());
    // A library that answers every message: it took it.
    card::test::RecordingLink &link = fixture->link();
    // The lambda refers to the link it is stored in, so the reference lasts as long as the
    // callback does.
    link.onCommunicate = [&link](char *, char *) { link.status("0"); };
    QVERIFY(fixture->showActive());
}

void TestHostile::cleanup()
{
    fixture.reset();
}

// Types a bet as a player would and clicks Add. Whether a line was listed is left to the caller,
// since some rows expect none. A failed check returns from this helper only: the row is marked as
// failed, but the caller runs on.
void TestHostile::addBet(const QString &amount, const QString &runner, const QString &type)
{
    driver().enter("BetAmount", amount);
    const QString shown = driver().text("BetAmount");
    // Reads back what the field kept, not what was typed: 0, or one to six digits without a
    // leading zero, so at most 999999. An empty field fails too.
    static const QRegularExpression whole(QStringLiteral("^(0|[1-9][0-9]{0,5})$"));
    QVERIFY2(whole.match(shown).hasMatch(), qPrintable(shown));
    driver().enter("HorseToBack", runner);
    driver().enter("BetType", type);
    driver().click("AddBets");
}

// Only runners 1 to 20, each in the slot of its number, opaque exactly
// while filled; the header reads "Runners".
void TestHostile::checkSlots()
{
    QCOMPARE(driver().slot(0)->text(), QStringLiteral("Runners"));
    for (int i = 1; i <= 20; ++i) {
        auto *slot = driver().slot(i);
        // Compares two truths at once: a filled slot without a background fails, and so does an
        // empty slot that still has one.
        QCOMPARE(slot->autoFillBackground(), !slot->text().isEmpty());
        if (slot->text().isEmpty())
            continue;
        // Takes what stands before the first ". ", so "3. Clover" gives "3"; later full stops in
        // the name do not matter.
        const QString number = slot->text().section(QLatin1String(". "), 0, 0);
        // Text that value() cannot read becomes -1, which equals no slot number from 1 to 20 and
        // so fails.
        QCOMPARE(std::nearbyint(value(number).value_or(-1)), double(i));
    }
}

void TestHostile::hostileInput_data()
{
    QTest::addColumn<QByteArray>("chat");
    QTest::addColumn<QString>("host"); // typed into "Name of Bookie" first
    QTest::addColumn<QString>("hostAfter");
    QTest::addColumn<QStringList>("filled"); // slot captions, in slot order
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("total"); // "Total Bet" with the 100 on 9 listed before the row

    const QString tote = QStringLiteral("Tote");
    const QStringList none;
    const QByteArray clover = runnerLine("3", "Clover");
    const QStringList cloverFilled{QStringLiteral("3. Clover")};
    const QStringList plainAdded{QStringLiteral("Bet 50 on 4 Place")};

    // No runner is expected from the noise, and the host typed beforehand has to survive it.
    QTest::newRow("random bytes without NUL")
        << randomBytesWithoutNul(256 * 1024) << tote << tote << none << "50" << "4" << "Place" << plainAdded << " 150";
    const QByteArray longName(1024 * 1024, 'x');
    // The host field is left empty, so Tote has to come from the chat itself. The caption is
    // expected with its full megabyte of name, not cut short.
    QTest::newRow("1 MB runner line")
        << "Tote: " + kExperts + "\r\n" + runnerLine("3", longName) << QString() << tote
        << QStringList{"3. " + QString::fromLatin1(longName)} << "50" << "4" << "Place" << plainAdded << " 150";
    QTest::newRow("1 MB line and no line end")
        << "Ann: " + QByteArray(1024 * 1024, 'y') << tote << tote << none << "50" << "4" << "Place" << plainAdded << " 150";
    QTest::newRow("only CRs")
        << QByteArray(100000, '\r') << tote << tote << none << "50" << "4" << "Place" << plainAdded << " 150";
    QTest::newRow("only LFs")
        << QByteArray(100000, '\n') << tote << tote << none << "50" << "4" << "Place" << plainAdded << " 150";
    // The marker lines carry no "Tote: " in front, so they name no sender. The typed host has to
    // stay, and the runner line after them still counts.
    QTest::newRow("markers at the first character")
        << kExperts + "\r\n" + kReady + "\r\n" + kBanner + "\r\n" + clover << tote << tote << cloverFilled
        << "50" << "4" << "Place" << plainAdded << " 150";
    QTest::newRow("markers at the second character")
        << "T" + kExperts + "\r\nT" + kReady + "\r\nT" + kBanner + "\r\n" + clover << tote << tote << cloverFilled
        << "50" << "4" << "Place" << plainAdded << " 150";
    // The sound line for runner 3 comes last, so the row also shows that reading goes on past the
    // numbers that are refused.
    QTest::newRow("runner numbers -1, 1E400, &HFFFF in the chat")
        << "Tote: " + kExperts + "\r\n" + runnerLine("-1", "Minus") + runnerLine("1E400", "Huge")
               + runnerLine("&HFFFF", "Hex") + clover
        << QString() << tote << cloverFilled << "50" << "4" << "Place" << plainAdded << " 150";
    // Number 7 lacks the full stop and number 8 the colon; neither may fill a slot or swallow the
    // line after it.
    QTest::newRow("runner line without a full stop or a colon")
        << "Tote: " + kExperts + "\r\nTote: \xa0Horse #7\r\nTote: \xa0Runner #8. Colonless\r\n" + clover
        << QString() << tote << cloverFilled << "50" << "4" << "Place" << plainAdded << " 150";
    // From here the chat is ordinary and the typed bet is the hostile part. A refused bet leaves
    // the list and the total of 100 as they were.
    QTest::newRow("runner -1") << clover << tote << tote << cloverFilled << "50" << "-1" << "Win" << none << " 100";
    QTest::newRow("runner 1E400") << clover << tote << tote << cloverFilled << "50" << "1E400" << "Win" << none << " 100";
    QTest::newRow("runner &HFFFF") << clover << tote << tote << cloverFilled << "50" << "&HFFFF" << "Win" << none << " 100";
    QTest::newRow("amount 1E400") << clover << tote << tote << cloverFilled << "1E400" << "3" << "Win" << none << " 100";
    // The field is expected to end at its six-digit limit, so the bet is listed and the total is
    // 100 + 999999 = 1000099. The expected totals begin with a space, which belongs to the label's
    // text.
    QTest::newRow("amount &H7FFFFFFF")
        << clover << tote << tote << cloverFilled << "&H7FFFFFFF" << "3" << "Win"
        << QStringList{QStringLiteral("Bet 999999 on 3 Win")} << " 1000099";
    QTest::newRow("amount --5") << clover << tote << tote << cloverFilled << "--5" << "3" << "Win" << none << " 100";
    const QString longType(10000, u'W');
    QTest::newRow("bet type of 10 000 characters")
        << clover << tote << tote << cloverFilled << "50" << "3" << longType
        << QStringList{"Bet 50 on 3 " + longType} << " 150";
    // The chat has a sender whose name is the same five spaces as the typed host, yet runner 5
    // must not appear. Bets can still be listed, but none may be sent.
    QTest::newRow("host name of spaces")
        << "     : \xa0Horse #5. Ghost: nobody\r\n" + clover << "     " << "     " << none << "50" << "3" << "Win"
        << QStringList{QStringLiteral("Bet 50 on 3 Win")} << " 150";
}

void TestHostile::hostileInput()
{
    QFETCH(QByteArray, chat);
    QFETCH(QString, host);
    QFETCH(QString, hostAfter);
    QFETCH(QStringList, filled);
    QFETCH(QString, amount);
    QFETCH(QString, runner);
    QFETCH(QString, type);
    QFETCH(QStringList, added);
    QFETCH(QString, total);

    // The bet is listed before anything hostile arrives, so the later comparisons show whether the
    // row damaged it.
    addBet(QStringLiteral("100"), QStringLiteral("9"), QStringLiteral("Win"));
    QCOMPARE(driver().betLines(), QStringList{kSeedBet});

    driver().enter("HostName", host);
    // The chat has to be in place before the click, which is what asks for it.
    fixture->link().chatText = chat;
    driver().click("GetRunners");
    QApplication::processEvents(); // paints what the click showed
    QCOMPARE(driver().text("HostName"), hostAfter);
    checkSlots();
    // Gathered in slot order with the empty ones left out, so one comparison covers both which
    // slots are filled and what they say.
    QStringList captions;
    for (int i = 1; i <= 20; ++i) {
        if (const QString c = driver().slot(i)->text(); !c.isEmpty())
            captions << c;
    }
    QCOMPARE(captions, filled);

    // Starts at 0 to click the header as well. The slots are checked after each click, so a
    // failure shows up at the click that caused it.
    for (int i = 0; i <= 20; ++i) {
        QTest::mouseClick(driver().slot(i), Qt::LeftButton);
        QApplication::processEvents();
        checkSlots();
    }

    addBet(amount, runner, type);
    QStringList want = added;
    want << kSeedBet;
    // The list is expected in sorted order: "Bet 100 on 9 Win" comes before "Bet 50 on 4 Place",
    // because the texts are compared by character and 1 is less than 5.
    want.sort(Qt::CaseInsensitive);
    QCOMPARE(driver().betLines(), want);
    QCOMPARE(driver().text("TotalBet"), total);

    driver().click("SendBet");
    QStringList sent;
    for (const card::test::SentMessage &m : std::as_const(fixture->link().sent)) {
        QCOMPARE(m.mode, 2L);
        QCOMPARE(m.name, toCp1252(hostAfter));
        sent << fromCp1252(m.text);
    }
    // The messages have to match the listed lines in number, text and order. With a host of
    // nothing but spaces, none may go out.
    QCOMPARE(sent, trim(hostAfter).isEmpty() ? QStringList() : driver().betLines());
    // Holds for the blank host too, where nothing was sent.
    QVERIFY(!fixture->window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent")));
    QCOMPARE(driver().betLines(), want); // sending keeps the list
}

void TestHostile::impostorGetsNoBet_data()
{
    QTest::addColumn<QByteArray>("impostorLine");
    QTest::addColumn<bool>("taken"); // the player takes Bob as host, then answers Send's question by Return

    // The same marker bytes as the host's, but posted under Bob's name: the sender is all that
    // tells the two apart.
    const QByteArray banner = "Bob: " + kBanner + "\r\n";
    const QByteArray experts = "Bob: " + kExperts + "\r\n";
    const QByteArray ready = "Bob: " + kReady + "\r\n";
    QTest::newRow("banner, offer left alone") << banner << false;
    QTest::newRow("experts line, offer left alone") << experts << false;
    QTest::newRow("ready line, offer left alone") << ready << false;
    QTest::newRow("banner, Bob taken, Send asks") << banner << true;
    QTest::newRow("experts line, Bob taken, Send asks") << experts << true;
}

// The evening a player meets: the host lists its runners, the player adds a
// bet, another player posts one of the host's lines, the player clicks Get
// Runners, then Send.
void TestHostile::impostorGetsNoBet()
{
    QFETCH(QByteArray, impostorLine);
    QFETCH(bool, taken);
    card::test::RecordingLink &link = fixture->link();

    // The test types no host, so the field is checked for Tote before anything is built on it.
    link.chatText = "Tote: " + kBanner + "\r\nTote: " + kExperts + "\r\n" + runnerLine("1", "Dobbin")
                    + runnerLine("3", "Bluebell");
    driver().click("GetRunners");
    QCOMPARE(driver().text("HostName"), QStringLiteral("Tote"));
    const QStringList hostsRunners{driver().slot(1)->text(), driver().slot(3)->text()};
    QCOMPARE(hostsRunners, QStringList({"1. Dobbin", "3. Bluebell"}));
    addBet(QStringLiteral("100"), QStringLiteral("3"), QStringLiteral("Win"));
    QCOMPARE(driver().betLines(), QStringList{"Bet 100 on 3 Win"});

    *link.chatText += impostorLine + "Bob: \xa0Horse #1. Rival: from the other room\r\n";
    // The chat was added to, not replaced, so Bob's lines follow the host's. His runner has number
    // 1 as well: a card that switched hosts unasked would show "1. Rival" in place of "1. Dobbin".
    driver().click("GetRunners");
    QTRY_VERIFY(fixture->window().findChild<QMessageBox *>(QStringLiteral("HostOffered")));
    auto *offer = fixture->window().findChild<QMessageBox *>(QStringLiteral("HostOffered"));
    QTRY_VERIFY(offer->isVisible());
    qInfo("After Bob's line, Get Runners: the host field reads '%s', slot 1 '%s', slot 3 '%s'; the card says: %s",
          qPrintable(driver().text("HostName")), qPrintable(driver().slot(1)->text()),
          qPrintable(driver().slot(3)->text()), qPrintable(offer->text().section(QLatin1Char('.'), 0, 1)));
    // The offer alone may change nothing: host and runners stay until the player answers.
    QCOMPARE(driver().text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(QStringList({driver().slot(1)->text(), driver().slot(3)->text()}), hostsRunners);

    if (taken) {
        // The Alt+T shortcut needs the box to be the active window, and activation can come late,
        // hence the wait before the key.
        offer->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), offer);
        QTest::keyClick(offer, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(driver().text("HostName"), QStringLiteral("Bob"));
    }
    // In the rows where Bob is not taken, the offer is still unanswered at this click, and the bet
    // has to go to Tote all the same.
    driver().click("SendBet");
    if (taken) {
        auto *asked = fixture->window().findChild<QMessageBox *>(QStringLiteral("SendToOtherHost"));
        QVERIFY(asked);
        QTRY_VERIFY(asked->isVisible());
        // The question has to name both the host the bet was made with and the one now in the
        // field.
        QVERIFY(asked->text().contains(QLatin1String("Tote")) && asked->text().contains(QLatin1String("Bob")));
        QVERIFY(link.sent.isEmpty()); // nothing goes before the answer
        qInfo("Bob taken as host, then Send: the card asks first: %s", qPrintable(asked->text().section(QLatin1Char('\n'), 0, 0)));
        QTest::keyClick(asked, Qt::Key_Return); // No is the default
        QTRY_VERIFY(!asked->isVisible());
    }
    // Without this wait, a message sent late would be missed and the check for an empty list could
    // pass too early.
    QVERIFY(driver().waitForSendToEnd());
    QStringList went;
    for (const card::test::SentMessage &m : std::as_const(link.sent))
        went << QString::fromLatin1(m.name + '|' + m.text);
    qInfo("Sent: %s", went.isEmpty() ? "nothing" : qPrintable(went.join(QLatin1String(", "))));
    // Name and text are compared together, so a bet that went to Bob would show as "Bob|Bet 100 on
    // 3 Win" and fail.
    QCOMPARE(went, taken ? QStringList() : QStringList{"Tote|Bet 100 on 3 Win"});
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
