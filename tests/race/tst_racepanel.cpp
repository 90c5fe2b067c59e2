// "Get Runners" and the runner slots of the main window, driven through the
// controls over a scripted link.
#include <QTest>

#include "game/RunnerSlots.h"
#include "race/RacePanel.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <memory>

using namespace card;

class TestRacePanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void getRunnersFillsSlots();
    void slotClickShowsDetails();
    void markupInTheChatStaysText();
    void missingLibraryLeavesTheCardAsItIs();
    void typedBookie_data();
    void typedBookie();
    void anotherSpeakerIsOffered_data();
    void anotherSpeakerIsOffered();
    void getRunnersWaitsForTheSend();
    void keysWalkTheFilledRunners();
    void keysShowDetailsAsAClickDoes_data();
    void keysShowDetailsAsAClickDoes();
    void tabLeavesAndReturnsToTheRunner();
    void emptiedRunnerGivesUpTheFocus();
    void mouseLeavesTheFocusAlone();
    void readAndBetByKeyboardAlone();

private:
    card::test::RecordingLink &link() const { return fixture->link(); }
    const card::test::WindowDriver &driver() const { return fixture->driver(); }
    QLabel *slot(int i) const { return driver().slot(i); }
    QString text(const char *name) const { return driver().text(name); }
    static QString focusedName() { return card::test::WindowDriver::focused()->objectName(); }
    void getRunners(const QByteArray &chat);

    QTemporaryDir dir;
    std::unique_ptr<card::test::WindowFixture> fixture;
};

void TestRacePanel::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestRacePanel::init()
{
    fixture = std::make_unique<card::test::WindowFixture>(dir.path());
    QVERIFY(fixture->showActive());
}

void TestRacePanel::cleanup()
{
    fixture.reset();
}

void TestRacePanel::getRunners(const QByteArray &chat)
{
    link().chatText = chat;
    driver().getRunners();
}

void TestRacePanel::getRunnersFillsSlots()
{
    getRunners(test::raceFixture("horse_meeting.txt"));
    QVERIFY(link().calls.contains(QStringLiteral("DapiGetAllText")));
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(slot(1)->text(), QStringLiteral("1. Dobbin"));
    QCOMPARE(slot(10)->text(), QStringLiteral("10. Thunder Road"));
    QVERIFY(slot(1)->autoFillBackground());
    QVERIFY(slot(3)->text().isEmpty());
    QVERIFY(!slot(3)->autoFillBackground());
    QCOMPARE(slot(0)->text(), QStringLiteral("Runners"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("temp.tmp"))));
}

void TestRacePanel::slotClickShowsDetails()
{
    getRunners(test::raceFixture("horse_meeting.txt"));
    QTest::mouseClick(slot(2), Qt::LeftButton);
    QCOMPARE(text("ThisHorse"), QStringLiteral("2. Bluebell"));
    QCOMPARE(text("HorseToBack"), QStringLiteral(" 2"));
    QVERIFY(text("FormDisp").startsWith(QStringLiteral("Horse #2. Bluebell")));
    QVERIFY(text("FormDisp").endsWith(QStringLiteral("FormGuide: 3-3-2")));

    // An empty slot and the header change nothing.
    QTest::mouseClick(slot(5), Qt::LeftButton);
    QTest::mouseClick(slot(0), Qt::LeftButton);
    QCOMPARE(text("ThisHorse"), QStringLiteral("2. Bluebell"));
    QCOMPARE(text("HorseToBack"), QStringLiteral(" 2"));
}

void TestRacePanel::markupInTheChatStaysText()
{
    getRunners("Tote: Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.\r\n"
               "Tote: \xa0Horse #4. <b>Bold</b> &amp; Co: no markup here\r\n"
               "Tote: \xa0" "FormGuide: 0\r\n");
    QCOMPARE(slot(4)->text(), QStringLiteral("4. <b>Bold</b> &amp; Co"));
    QCOMPARE(slot(4)->textFormat(), Qt::PlainText);
    QTest::mouseClick(slot(4), Qt::LeftButton);
    QCOMPARE(fixture->window().findChild<QLabel *>(QStringLiteral("FormDisp"))->textFormat(), Qt::PlainText);
}

void TestRacePanel::missingLibraryLeavesTheCardAsItIs()
{
    link().isAvailable = false;
    driver().enter("HostName", QStringLiteral("Tote"));
    link().chatText.reset(); // nothing is delivered
    driver().getRunners();
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    for (int i = 1; i <= kRunnerCount; ++i)
        QVERIFY(slot(i)->text().isEmpty());
}

void TestRacePanel::typedBookie_data()
{
    const QByteArray runners = "Tote: \xa0Horse #3. Clover: a runner\r\nTote: \xa0" "FormGuide: 1-2\r\n";
    const QByteArray banner = "Tote: \xa5\xa5\xa5\xa0" "Corvenna Rac\xa1ng\xa0\xa5\xa5\xa5\r\n";
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("chat");
    QTest::addColumn<QString>("bookie"); // "Name of Bookie" after Get Runners
    QTest::addColumn<QString>("slot3");
    QTest::newRow("the host's name, no banner") << "Tote" << runners << "Tote" << "3. Clover";
    QTest::newRow("another letter case reads nobody") << "tote" << runners << "tote" << "";
    QTest::newRow("a space too many reads nobody") << "Tote " << runners << "Tote " << "";
    QTest::newRow("another speaker's banner keeps a typed name") << "Ann" << banner + runners << "Ann" << "";
    QTest::newRow("detection does not undo a corrected name")
        << "Tote" << runners + "Tote: *** I am now ready to accept your bets *** \r\n" << "Tote" << "3. Clover";
}

// The bookie's name typed as a player types it, then "Get Runners".
void TestRacePanel::typedBookie()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, chat);
    QFETCH(QString, bookie);
    QFETCH(QString, slot3);
    driver().enter("HostName", typed);
    QCOMPARE(text("HostName"), typed);
    getRunners(chat);
    QCOMPARE(text("HostName"), bookie);
    QCOMPARE(slot(3)->text(), slot3);
}

// The host lists two runners; then Bob posts the host's banner and the
// player answers the offer as the row says.
void TestRacePanel::anotherSpeakerIsOffered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("host");  // "Name of Bookie" after the answer
    QTest::addColumn<QString>("slot1"); // the first runner slot then
    QTest::newRow("Escape keeps the host") << "escape" << "Tote" << "1. Dobbin";
    QTest::newRow("Return takes the default, the host") << "return" << "Tote" << "1. Dobbin";
    QTest::newRow("Tab and Space take the other") << "tab space" << "Bob" << "1. Rival";
    QTest::newRow("the mnemonic takes the other") << "alt+t" << "Bob" << "1. Rival";
    QTest::newRow("a click takes the other") << "click" << "Bob" << "1. Rival";
}

void TestRacePanel::anotherSpeakerIsOffered()
{
    QFETCH(QString, answer);
    const QByteArray tote = "Tote: Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.\r\n"
                            "Tote: \xa0Horse #1. Dobbin: a fine stayer\r\n"
                            "Tote: \xa0Horse #2. Bluebell: quick\r\n";
    const QByteArray bob = "Bob: \xa5\xa5\xa5\xa0" "Corvenna Rac\xa1ng\xa0\xa5\xa5\xa5\r\n"
                           "Bob: \xa0Horse #1. Rival: from the other room\r\n";
    getRunners(tote);
    QVERIFY(!fixture->window().findChild<QMessageBox *>(QStringLiteral("HostOffered")));
    getRunners(tote + bob);
    // Nothing changes by itself.
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(slot(2)->text(), QStringLiteral("2. Bluebell"));
    auto *box = fixture->window().findChild<QMessageBox *>(QStringLiteral("HostOffered"));
    QVERIFY(box);
    QVERIFY(box->text().startsWith(QStringLiteral("Bob posted the host's banner. The card keeps Tote as the host")));
    auto *take = box->findChild<QPushButton *>(QStringLiteral("TakeOfferedHost"));
    auto *keep = box->findChild<QPushButton *>(QStringLiteral("KeepHost"));
    QVERIFY(take && keep);
    QCOMPARE(box->defaultButton(), keep);
    // What a screen reader says of each button: its text, without the
    // mnemonic's ampersand, and what it does.
    QAccessibleInterface *takeAccessible = QAccessible::queryAccessibleInterface(take);
    QCOMPARE(takeAccessible->text(QAccessible::Name), QStringLiteral("Take Bob as host"));
    QVERIFY(takeAccessible->text(QAccessible::Description).contains(QStringLiteral("Bob")));
    QCOMPARE(QAccessible::queryAccessibleInterface(keep)->text(QAccessible::Name), QStringLiteral("Keep Tote as host"));
    QVERIFY(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description).contains(box->text()));
    // The same lines read again offer nothing new.
    QPointer<QMessageBox> first = box;
    getRunners(tote + bob);
    QCOMPARE(fixture->window().findChild<QMessageBox *>(QStringLiteral("HostOffered")), box);

    box->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), box);
    QCOMPARE(QApplication::focusWidget(), keep);
    if (answer == QLatin1String("click")) {
        QTest::mouseClick(take, Qt::LeftButton);
    } else if (answer == QLatin1String("alt+t")) {
        QTest::keyClick(box, Qt::Key_T, Qt::AltModifier);
    } else if (answer == QLatin1String("tab space")) {
        card::test::WindowDriver::tab();
        QCOMPARE(QApplication::focusWidget(), take);
        card::test::WindowDriver::key(Qt::Key_Space);
    } else {
        card::test::WindowDriver::key(answer == QLatin1String("escape") ? Qt::Key_Escape : Qt::Key_Return);
    }
    QTRY_VERIFY(!first);
    QTEST(text("HostName"), "host");
    QTEST(slot(1)->text(), "slot1");
    if (text("HostName") == QLatin1String("Bob"))
        QVERIFY(slot(2)->text().isEmpty()); // Tote's runners are not Bob's
}

// A send under way: a click on Get Runners, by mouse or keys, is made once
// when it ends, and the host field takes no typing meanwhile.
void TestRacePanel::getRunnersWaitsForTheSend()
{
    auto *panel = fixture->window().findChild<RacePanel *>();
    QVERIFY(panel);
    const auto reads = [this] { return link().calls.count(QStringLiteral("DapiGetAllText")); };
    link().chatText = test::raceFixture("horse_meeting.txt");
    panel->setSending(true);
    driver().getRunners();
    auto *button = driver().control<QPushButton>("GetRunners");
    button->setFocus(Qt::OtherFocusReason);
    driver().key(Qt::Key_Space);
    QCOMPARE(reads(), 0);
    QVERIFY(slot(1)->text().isEmpty());
    auto *host = driver().control<QLineEdit>("HostName");
    QVERIFY(host->isReadOnly());
    host->setFocus(Qt::OtherFocusReason);
    driver().keys(QStringLiteral("Ann"));
    QCOMPARE(text("HostName"), QString());

    panel->setSending(false);
    QCOMPARE(reads(), 1);
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(slot(1)->text(), QStringLiteral("1. Dobbin"));
    QVERIFY(!host->isReadOnly());
    panel->setSending(false);
    QCOMPARE(reads(), 1);
}

// The host's card for runners with these numbers, each named "Runner <n>".
static QByteArray runnersChat(std::initializer_list<int> numbers)
{
    QByteArray chat = "Tote: Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.\r\n";
    for (int n : numbers) {
        const QByteArray number = QByteArray::number(n);
        chat += "Tote: \xa0Horse #" + number + ". Runner " + number + ": runs well\r\nTote: \xa0" "FormGuide: 1-" + number
            + "\r\n";
    }
    return chat;
}

// Tab from "Get Runners" reaches the first runner; the arrows, Home and End
// then reach every filled slot and stop on no empty one.
void TestRacePanel::keysWalkTheFilledRunners()
{
    getRunners(runnersChat({1, 2, 5, 11, 14}));
    QCOMPARE(focusedName(), QStringLiteral("GetRunners")); // the click gave it the focus
    driver().tab();
    QStringList visited{focusedName()};
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up,
                            Qt::Key_Up,   Qt::Key_Left, Qt::Key_Left, Qt::Key_End,   Qt::Key_Home};
    for (Qt::Key key : keys) {
        driver().key(key);
        visited << focusedName();
    }
    QCOMPARE(visited, (QStringList{"Runner(1)", "Runner(2)", "Runner(5)", "Runner(5)", "Runner(14)", "Runner(11)",
                                   "Runner(11)", "Runner(1)", "Runner(1)", "Runner(14)", "Runner(1)"}));
}

void TestRacePanel::keysShowDetailsAsAClickDoes_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
    QTest::newRow("Space") << Qt::Key_Space;
}

void TestRacePanel::keysShowDetailsAsAClickDoes()
{
    QFETCH(Qt::Key, key);
    getRunners(test::raceFixture("horse_meeting.txt"));
    driver().clickSlot(10);
    const QStringList byClick{text("ThisHorse"), text("FormDisp"), text("HorseToBack")};
    driver().clickSlot(1);

    driver().tab();
    driver().key(Qt::Key_Down);
    driver().key(Qt::Key_Down); // over the empty slots 3 to 9
    QCOMPARE(focusedName(), QStringLiteral("Runner(10)"));
    driver().key(key);
    QCOMPARE((QStringList{text("ThisHorse"), text("FormDisp"), text("HorseToBack")}), byClick);
    QCOMPARE(text("ThisHorse"), QStringLiteral("10. Thunder Road"));
    QCOMPARE(focusedName(), QStringLiteral("Runner(10)"));
}

// The runners are one stop: Tab goes on to "Help", and Shift+Tab comes back
// to the runner the player left.
void TestRacePanel::tabLeavesAndReturnsToTheRunner()
{
    getRunners(test::raceFixture("horse_meeting.txt"));
    driver().tab();
    driver().key(Qt::Key_Down);
    QCOMPARE(focusedName(), QStringLiteral("Runner(2)"));
    driver().tab();
    QCOMPARE(focusedName(), QStringLiteral("Help"));
    driver().key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedName(), QStringLiteral("Runner(2)"));
    driver().key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedName(), QStringLiteral("GetRunners"));
}

// "Get Runners" pressed by a screen reader leaves the focus where it was
// while that runner is still on the card; a runner that goes from the card
// takes it to the first runner left, or to "Get Runners" when none is.
void TestRacePanel::emptiedRunnerGivesUpTheFocus()
{
    const auto pressGetRunners = [this](const QByteArray &chat) {
        link().chatText = chat;
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(driver().control("GetRunners"));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // A button's press is animated: the click comes a moment later.
        QSignalSpy clicked(qobject_cast<QPushButton *>(driver().control("GetRunners")), &QPushButton::clicked);
        QVERIFY(clicked.wait());
    };
    getRunners(runnersChat({1, 2, 5}));
    driver().tab();
    driver().key(Qt::Key_End);
    QCOMPARE(focusedName(), QStringLiteral("Runner(5)"));
    pressGetRunners(runnersChat({1, 2, 5, 6, 7})); // the host lists more: the runner is still there
    QCOMPARE(focusedName(), QStringLiteral("Runner(5)"));
    pressGetRunners(runnersChat({3, 4}));
    QCOMPARE(focusedName(), QStringLiteral("Runner(3)"));
    pressGetRunners(runnersChat({}));
    QCOMPARE(focusedName(), QStringLiteral("GetRunners"));
    driver().tab();
    QCOMPARE(focusedName(), QStringLiteral("Help")); // no runner left to stop on
}

void TestRacePanel::mouseLeavesTheFocusAlone()
{
    getRunners(test::raceFixture("horse_meeting.txt"));
    driver().typeInto("BetAmount", QStringLiteral("5"));
    driver().clickSlot(2);
    QCOMPARE(focusedName(), QStringLiteral("BetAmount"));
    QCOMPARE(text("HorseToBack"), QStringLiteral(" 2"));
}

// A whole bet without the mouse: fetch the runners, read one, bet on it and
// send the bet.
void TestRacePanel::readAndBetByKeyboardAlone()
{
    link().chatText = test::raceFixture("horse_meeting.txt");
    QCOMPARE(focusedName(), QStringLiteral("BetAmount"));
    for (int i = 0; i < 10; ++i)
        driver().tab();
    QCOMPARE(focusedName(), QStringLiteral("GetRunners"));
    driver().key(Qt::Key_Space);
    driver().tab();
    driver().key(Qt::Key_Down);
    driver().key(Qt::Key_Return);
    QCOMPARE(text("ThisHorse"), QStringLiteral("2. Bluebell"));
    QVERIFY(text("FormDisp").endsWith(QStringLiteral("FormGuide: 3-3-2")));
    for (int i = 0; i < 5; ++i)
        driver().tab(); // Help, Rules, On Top, the quick stake, round to the amount
    driver().keys(QStringLiteral("25"));
    for (int i = 0; i < 3; ++i)
        driver().tab(); // the runner is filled in already; the bet type stays Win
    QCOMPARE(focusedName(), QStringLiteral("AddBets"));
    driver().key(Qt::Key_Space);
    QCOMPARE(driver().betLines(), QStringList{QStringLiteral("Bet 25 on 2 Win")});
    for (int i = 0; i < 4; ++i)
        driver().tab();
    QCOMPARE(focusedName(), QStringLiteral("SendBet"));
    driver().key(Qt::Key_Space);
    QTRY_COMPARE(link().sent.size(), 1);
    QCOMPARE(link().sent.at(0).name, QByteArray("Tote"));
    QCOMPARE(link().sent.at(0).text, QByteArray("Bet 25 on 2 Win"));
}

QTEST_MAIN(TestRacePanel)
#include "tst_racepanel.moc"
