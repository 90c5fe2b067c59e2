// The betting controls of the main window, driven as a player drives them.
#include <QTest>

#include "betting/BetEntry.h"
#include "betting/BetPanel.h"
#include "betting/BetSender.h"
#include "link/LoadedLinkLibrary.h"
#include "support/PracticeEnvironment.h"
#include "support/SentLines.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace card;
using card::test::WindowDriver;

// Each test, and each row of a table, gets a window of its own from init() and loses it in
// cleanup(), so bets and selection do not carry over. The folder is shared by all of them. Tests
// that send bets swap the window for one on the practice library through startOnPracticeLibrary().
class TestBetPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedAmount_data();
    void typedAmount();
    void pastedAmountSettlesAtOnce();
    void quickStake_data();
    void quickStake();
    void quickStakeByKey_data();
    void quickStakeByKey();
    void typedRunner_data();
    void typedRunner();
    void typedBetType_data();
    void typedBetType();
    void chosenBetType_data();
    void chosenBetType();
    void addDeleteClear();
    void highlightFollowsTheKeys_data();
    void highlightFollowsTheKeys();
    void highlightAfterRefresh();
    void addFailureEmptiesFields();
    void sendThroughPracticeLibrary();
    void sendThatStaysBusyIsReported();

private:
    const WindowDriver &driver() const { return fixture->driver(); }
    // Reads the index from the book behind the panel, so that it can be compared with the line the
    // list highlights. The two are kept separately and can differ: the index may point past the
    // last line.
    int selectedIndex() const { return fixture->window().findChild<BetPanel *>()->book().selectedIndex(); }
    // Starts the window over the practice library with the given knobs.
    void startOnPracticeLibrary(const QByteArray &busy, const SendPatience &patience = kSendPatience);

    // Declared before the fixture, so it is destroyed after it: the folder is still there while a
    // window goes away.
    QTemporaryDir dir;
    std::unique_ptr<card::test::WindowFixture> fixture;
};

void TestBetPanel::initTestCase()
{
    // If this fails, Qt Test runs none of the tests, as they have no folder to work in.
    QVERIFY(dir.isValid());
}

void TestBetPanel::init()
{
    fixture = std::make_unique<card::test::WindowFixture>(dir.path());
    // Key presses go to the widget with the focus, which needs an active window, so no test starts
    // before the window is one.
    QVERIFY(fixture->showActive());
}

void TestBetPanel::cleanup()
{
    // Runs after a failed test too, so the next one does not meet the old window.
    fixture.reset();
}

// The ways of moving on are Tab, Return, a click on the runner field, the Add button and a press
// on the caption. Each of them must settle the amount before it is used.
void TestBetPanel::typedAmount_data()
{
    QTest::addColumn<QString>("keys"); // typed into the amount field; "\b" is Backspace
    QTest::addColumn<QString>("then"); // how the player moves on
    QTest::addColumn<QString>("shown");

    QTest::newRow("cents, Tab") << "12.50" << "tab" << "12";
    QTest::newRow("fraction, click on runner") << "12.7" << "click" << "12";
    QTest::newRow("fraction, Return") << "12.7" << "return" << "12";
    QTest::newRow("negative") << "-5" << "tab" << "0";
    QTest::newRow("seven digits capped") << "1234567" << "tab" << "999999";
    QTest::newRow("blank inside") << "1 000" << "tab" << "1000";
    QTest::newRow("letters") << "abc" << "tab" << "0";
    QTest::newRow("leading zeros") << "007" << "tab" << "7";
    QTest::newRow("plus sign") << "+25" << "tab" << "25";
    QTest::newRow("last digit deleted") << "7\b" << "tab" << "0";
    // Backspace leaves 1 and the 5 makes it 15, so the settled amount comes from the text as it
    // stands at the end.
    QTest::newRow("digit deleted and retyped") << "12\b5" << "tab" << "15";
    QTest::newRow("too large to read") << "1E400" << "tab" << "0";
    // The hexadecimal number is 2147483647, far over the cap.
    QTest::newRow("hex") << "&H7FFFFFFF" << "tab" << "999999";
    QTest::newRow("cents, then Add") << "12.50" << "add" << "12";
    // Settles to 0, which is no stake, so no line is added either.
    QTest::newRow("negative, then Add") << "-5" << "add" << "0";
    // 12.50 settles to 12 first, and the press then adds 10. In the next row -5 becomes 0 before
    // the 10 is added.
    QTest::newRow("cents, then quick stake") << "12.50" << "stake" << "22";
    QTest::newRow("negative, then quick stake") << "-5" << "stake" << "10";
}

// Typed key by key, the amount settles on the whole text once the player
// moves on, never on the text of each keystroke.
void TestBetPanel::typedAmount()
{
    QFETCH(QString, keys);
    QFETCH(QString, then);
    QFETCH(QString, shown);
    // A runner must be there for the rows that press Add. The bet type is left at Win, where a new
    // window starts.
    driver().enter("HorseToBack", QStringLiteral("9"));

    driver().typeInto("BetAmount", keys);
    // A word not named in this chain ends up as a press on the caption, so a misspelled step would
    // be run as a quick stake.
    if (then == QLatin1String("tab"))
        driver().tab();
    else if (then == QLatin1String("return"))
        driver().key(Qt::Key_Return);
    else if (then == QLatin1String("click"))
        QTest::mouseClick(driver().control<QLineEdit>("HorseToBack"), Qt::LeftButton);
    else if (then == QLatin1String("add"))
        driver().click("AddBets");
    else
        QTest::mousePress(driver().control<QLabel>("AmountLabel(0)"), Qt::LeftButton);
    QCOMPARE(driver().text("BetAmount"), shown);
    // The amount stays in its field after Add, so it can be compared with the stake in the line.
    if (then == QLatin1String("add"))
        QCOMPARE(driver().betLines(), shown == QLatin1String("0") ? QStringList() : QStringList{"Bet " + shown + " on 9 Win"});
}

void TestBetPanel::pastedAmountSettlesAtOnce()
{
    QApplication::clipboard()->setText(QStringLiteral("12.50"));
    driver().typeInto("BetAmount", QString());
    driver().key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(driver().text("BetAmount"), QStringLiteral("12"));
    // The focus is still in the field, so it was the paste that settled the amount and not leaving
    // the field.
    QCOMPARE(QApplication::focusWidget(), driver().control<QWidget>("BetAmount"));
}

void TestBetPanel::quickStake_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("presses"); // L, R or M for each button pressed
    QTest::addColumn<QString>("after");
    QTest::newRow("first press on empty field") << "" << "L" << "0";
    // The first press gives 0, the second 10 and the third 20.
    QTest::newRow("then left adds 10") << "" << "LLL" << "20";
    QTest::newRow("right adds 50") << "30" << "R" << "80";
    QTest::newRow("middle on 20") << "20" << "M" << "120";
    // 999960 + 50 would be 1000010, so the amount stops at the cap.
    QTest::newRow("right near the cap") << "999960" << "R" << "999999";
}

void TestBetPanel::quickStake()
{
    QFETCH(QString, before);
    QFETCH(QString, presses);
    QFETCH(QString, after);
    // For an empty start the field is not touched at all, so the first press meets it as a new
    // window has it.
    if (!before.isEmpty())
        driver().enter("BetAmount", before);
    QWidget *focus = WindowDriver::focused();
    for (QChar b : presses) {
        const Qt::MouseButton button = b == u'R' ? Qt::RightButton : b == u'M' ? Qt::MiddleButton : Qt::LeftButton;
        // Only the press is sent, without a release: the stake is added as the button goes down.
        QTest::mousePress(driver().control<QLabel>("AmountLabel(0)"), button);
    }
    QCOMPARE(driver().control<QLineEdit>("BetAmount")->text(), after);
    QCOMPARE(WindowDriver::focused(), focus); // a click leaves the focus where it was
}

// Keys and modifiers are stored as int and turned back in the test. Plain keys add 10, Shift adds
// 50 and Ctrl adds 100, matching the left, right and middle buttons.
void TestBetPanel::quickStakeByKey_data()
{
    QTest::addColumn<QString>("typed"); // into the amount field, before Shift+Tab to the caption
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    const auto row = [](const char *name, const char *typed, Qt::Key key, Qt::KeyboardModifiers modifiers,
                        const char *after) {
        QTest::newRow(name) << QString::fromLatin1(typed) << int(key) << int(modifiers) << QString::fromLatin1(after);
    };
    // Default construction gives an empty set of modifiers.
    const Qt::KeyboardModifiers none;
    row("first Space on empty field", "", Qt::Key_Space, none, "0");
    row("first Ctrl+Enter on empty field", "", Qt::Key_Return, Qt::ControlModifier, "0");
    row("Space adds 10", "30", Qt::Key_Space, none, "40");
    row("Enter adds 10", "30", Qt::Key_Return, none, "40");
    // The Enter of the keypad is a key code of its own and comes with the keypad modifier, which
    // must not be taken for Shift or Ctrl.
    row("keypad Enter adds 10", "30", Qt::Key_Enter, Qt::KeypadModifier, "40");
    row("Shift+Space adds 50", "30", Qt::Key_Space, Qt::ShiftModifier, "80");
    row("Shift+Enter adds 50", "30", Qt::Key_Return, Qt::ShiftModifier, "80");
    row("Ctrl+Space adds 100", "20", Qt::Key_Space, Qt::ControlModifier, "120");
    row("Ctrl+Enter adds 100", "20", Qt::Key_Return, Qt::ControlModifier, "120");
    row("Shift+Space near the cap", "999960", Qt::Key_Space, Qt::ShiftModifier, "999999");
    // Going to the caption leaves the field, so 12.50 becomes 12 before Space adds 10.
    row("typed cents settle first", "12.50", Qt::Key_Space, none, "22");
    // Both modifiers together match none of the three stakes, and the amount must stay as it is.
    row("Ctrl+Shift+Space adds nothing", "30", Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, "30");
}

// The caption stands just before the amount in Tab's round; its keys add
// what the mouse buttons add.
void TestBetPanel::quickStakeByKey()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    driver().typeInto("BetAmount", typed);
    // Qt reports Shift+Tab as the key Backtab with Shift held.
    driver().key(Qt::Key_Backtab, Qt::ShiftModifier);
    // Checked before the key is pressed, since the key goes to whatever has the focus. With the
    // focus elsewhere, the amount would say nothing about the caption.
    QCOMPARE(WindowDriver::focused()->objectName(), QStringLiteral("AmountLabel(0)"));
    driver().key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(driver().text("BetAmount"), after);
}

void TestBetPanel::typedRunner_data()
{
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("number") << "9" << QStringList{"Bet 100 on 9 Win"};
    QTest::newRow("as a slot click leaves it") << " 3" << QStringList{"Bet 100 on 3 Win"};
    QTest::newRow("fraction kept") << "2.5" << QStringList{"Bet 100 on 2.5 Win"};
    QTest::newRow("last runner") << "20" << QStringList{"Bet 100 on 20 Win"};
    // An unknown runner adds no line. The field still keeps what was typed, as the test checks
    // last.
    QTest::newRow("no runner 21") << "21" << QStringList();
    QTest::newRow("no runner 0") << "0" << QStringList();
    QTest::newRow("letters") << "x" << QStringList();
}

void TestBetPanel::typedRunner()
{
    QFETCH(QString, runner);
    QFETCH(QStringList, lines);
    driver().addBet(QStringLiteral("100"), runner, QStringLiteral("Win"));
    QCOMPARE(driver().betLines(), lines);
    QCOMPARE(driver().text("HorseToBack"), runner); // the field has no rules of its own
}

void TestBetPanel::typedBetType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("total");
    QTest::newRow("Each Way is split")
        << "Each Way" << QStringList{"Bet 100 on 9 Place", "Bet 100 on 9 Win"} << " 200";
    // Not split, but a type with "Each" in it counts twice in the total.
    QTest::newRow("Each way is a type of its own") << "Each way" << QStringList{"Bet 100 on 9 Each way"} << " 200";
    // The total looks for "Each" with a capital, so this one counts once, while "Each way" above
    // counts twice.
    QTest::newRow("each way is a type of its own") << "each way" << QStringList{"Bet 100 on 9 each way"} << " 100";
    QTest::newRow("place in small letters") << "place" << QStringList{"Bet 100 on 9 place"} << " 100";
    // An editable combo box can complete text to a matching choice. Here "Ea" must stay "Ea" and
    // not become "Each Way".
    QTest::newRow("the start of a choice") << "Ea" << QStringList{"Bet 100 on 9 Ea"} << " 100";
    QTest::newRow("a choice typed") << "Place" << QStringList{"Bet 100 on 9 Place"} << " 100";
}

// What is typed into the bet type is the type, letter for letter, after
// the focus has left the field and come back.
void TestBetPanel::typedBetType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, lines);
    QFETCH(QString, total);
    driver().enter("BetAmount", QStringLiteral("100"));
    driver().enter("HorseToBack", QStringLiteral("9"));
    driver().enter("BetType", type);
    // Checked before Add as well as after it, so a change made on leaving the field can be told
    // from one made by adding.
    QCOMPARE(driver().text("BetType"), type);
    driver().click("AddBets");
    QCOMPARE(driver().betLines(), lines);
    QCOMPARE(driver().control<QLabel>("TotalBet")->text(), total);
    QCOMPARE(driver().text("BetType"), type);
}

// The choice is an index into betTypeChoices(): 0 is Win, 1 is Place and 2 is Each Way.
void TestBetPanel::chosenBetType_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("lines");
    const QStringList eachWay{"Bet 100 on 9 Place", "Bet 100 on 9 Win"};
    QTest::newRow("Down key to Place") << false << 1 << QStringList{"Bet 100 on 9 Place"};
    QTest::newRow("Down keys to Each Way") << false << 2 << eachWay;
    QTest::newRow("mouse on Each Way") << true << 2 << eachWay;
    QTest::newRow("mouse on Win") << true << 0 << QStringList{"Bet 100 on 9 Win"};
}

void TestBetPanel::chosenBetType()
{
    QFETCH(bool, mouse);
    QFETCH(int, choice);
    QFETCH(QStringList, lines);
    driver().enter("BetAmount", QStringLiteral("100"));
    driver().enter("HorseToBack", QStringLiteral("9"));
    auto *types = driver().control<QComboBox>("BetType");
    // Entering the runner has moved the focus on to the bet type, and the Down keys below go to
    // whatever has the focus.
    QCOMPARE(QApplication::focusWidget(), types);
    if (mouse) {
        types->showPopup(); // what a click on the arrow does
        QAbstractItemView *view = types->view();
        // The popup is a window of its own. Its items have a place to be clicked only once it is
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QRect item = view->visualRect(view->model()->index(choice, 0));
        // An item view takes its mouse events in its viewport, and visualRect() gives the item's
        // place in the coordinates of that viewport.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // The popup may close a moment after the click, so this keeps looking for a while instead
        // of once.
        QTRY_VERIFY(!view->isVisible());
    } else {
        // The box starts at Win, index 0, so the number of presses equals the index wanted.
        for (int i = 0; i < choice; ++i)
            driver().key(Qt::Key_Down);
    }
    QCOMPARE(driver().text("BetType"), betTypeChoices().at(choice));
    driver().tab();
    QCOMPARE(QApplication::focusWidget(), driver().control<QWidget>("AddBets"));
    // Space presses the button that has the focus, so the whole bet can be added from the
    // keyboard.
    driver().key(Qt::Key_Space);
    QCOMPARE(driver().betLines(), lines);
}

void TestBetPanel::addDeleteClear()
{
    QCOMPARE(driver().control<QComboBox>("BetType")->currentText(), QStringLiteral("Win"));
    driver().addBet(QStringLiteral("100"), QStringLiteral(" 3"), QStringLiteral("Each Way"));
    QCOMPARE(driver().betLines(), QStringList({"Bet 100 on 3 Place", "Bet 100 on 3 Win"}));
    QCOMPARE(driver().control<QLabel>("TotalBet")->text(), QStringLiteral(" 200"));

    driver().addBet(QStringLiteral("50"), QStringLiteral("9"), QStringLiteral("Win"));
    driver().addBet(QStringLiteral("70"), QStringLiteral("9"), QStringLiteral("Win")); // replaces the 50
    driver().addBet(QStringLiteral("10"), QStringLiteral("21"), QStringLiteral("Win")); // no runner 21
    QCOMPARE(driver().betLines(), QStringList({"Bet 100 on 3 Place", "Bet 100 on 3 Win", "Bet 70 on 9 Win"}));
    // 100 + 100 + 70: the replaced 50 and the refused runner 21 add nothing.
    QCOMPARE(driver().control<QLabel>("TotalBet")->text(), QStringLiteral(" 270"));

    driver().click("DeleteBet"); // nothing clicked yet: nothing goes
    QCOMPARE(driver().betLines().size(), 3);
    // Selects the place. The first delete removes it, the win moves up to index 0, and the second
    // delete removes that one.
    driver().clickBet(0);
    driver().click("DeleteBet");
    driver().click("DeleteBet"); // the line that moved up goes too
    QCOMPARE(driver().betLines(), QStringList({"Bet 70 on 9 Win"}));
    QCOMPARE(driver().control<QLabel>("TotalBet")->text(), QStringLiteral(" 70"));

    driver().click("ClearBet");
    QVERIFY(driver().betLines().isEmpty());
    QCOMPARE(driver().control<QLabel>("TotalBet")->text(), QStringLiteral("0"));
    // Clearing also resets the fields: the amount to 0 and the runner to nothing.
    QCOMPARE(driver().control<QLineEdit>("BetAmount")->text(), QStringLiteral("0"));
    QCOMPARE(driver().control<QLineEdit>("HorseToBack")->text(), QString());
}

void TestBetPanel::highlightFollowsTheKeys_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("keys"); // pressed in the list after the click
    QTest::addColumn<int>("index");       // what Delete then removes; -1: nothing
    QTest::newRow("click only") << 1 << QList<int>{} << 1;
    QTest::newRow("Down") << 0 << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("Down twice") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Up") << 2 << QList<int>{Qt::Key_Up} << 1;
    QTest::newRow("End") << 0 << QList<int>{Qt::Key_End} << 3;
    QTest::newRow("Home") << 3 << QList<int>{Qt::Key_Home} << 0;
    // The four lines fit on one page, so Page Down reaches the last of them and Page Up the first.
    QTest::newRow("Page Down") << 0 << QList<int>{Qt::Key_PageDown} << 3;
    QTest::newRow("Page Up") << 3 << QList<int>{Qt::Key_PageUp} << 0;
    // Key and modifier are packed into one int, which the test takes apart again. With no line
    // highlighted the index is -1, and Delete must then remove nothing.
    QTest::newRow("Ctrl+Space takes the highlight away") << 1 << QList<int>{int(Qt::Key_Space) | int(Qt::ControlModifier)} << -1;
}

void TestBetPanel::highlightFollowsTheKeys()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, keys);
    QFETCH(int, index);
    // With equal stakes the lines sort by runner, so runner 1 stands at index 0 and runner 4 at
    // index 3.
    for (const char *runner : {"1", "2", "3", "4"})
        driver().addBet(QStringLiteral("10"), QString::fromLatin1(runner), QStringLiteral("Win"));
    const QStringList before = driver().betLines();
    QCOMPARE(before.size(), 4);

    driver().clickBet(clicked);
    // The modifiers sit in bits of their own, so the mask separates them from the key code.
    for (int k : keys)
        driver().key(Qt::Key(k & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(k & Qt::KeyboardModifierMask));
    // The highlight in the list and the index in the book must both follow the keys, as Delete
    // goes by the index while the player goes by the highlight.
    QCOMPARE(driver().highlightedBet(), index);
    QCOMPARE(selectedIndex(), index);

    driver().click("DeleteBet");
    QStringList after = before;
    if (index >= 0)
        after.removeAt(index);
    QCOMPARE(driver().betLines(), after);
}

// The program's refresh keeps the index and highlights the line at it, so
// what is highlighted is always what Delete removes.
void TestBetPanel::highlightAfterRefresh()
{
    for (const char *runner : {"1", "2", "3"})
        driver().addBet(QStringLiteral("10"), QString::fromLatin1(runner), QStringLiteral("Win"));
    driver().clickBet(1);
    driver().click("DeleteBet");
    QCOMPARE(driver().betLines(), QStringList({"Bet 10 on 1 Win", "Bet 10 on 3 Win"}));
    QCOMPARE(driver().highlightedBet(), 1); // the line that moved into its place
    QCOMPARE(selectedIndex(), 1);

    // The new line goes in at the top and moves the others down. The index stays 1, so the
    // highlight passes from the bet on 3 to the bet on 1.
    driver().addBet(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("Win")); // sorts first
    QCOMPARE(driver().betLines(), QStringList({"Bet 1 on 5 Win", "Bet 10 on 1 Win", "Bet 10 on 3 Win"}));
    QCOMPARE(driver().highlightedBet(), 1);
    QCOMPARE(selectedIndex(), 1);

    // The first delete removes the bet on 1, the bet on 3 moves up to index 1, and the second
    // delete removes that.
    driver().click("DeleteBet");
    driver().click("DeleteBet");
    QCOMPARE(driver().betLines(), QStringList({"Bet 1 on 5 Win"}));
    QCOMPARE(driver().highlightedBet(), -1); // no line at the index
    // The index is kept although no line stands at it, so the highlight and the index differ here.
    // A further delete does nothing.
    QCOMPARE(selectedIndex(), 1);
    driver().click("DeleteBet");
    QCOMPARE(driver().betLines().size(), 1);

    driver().click("ClearBet");
    QCOMPARE(selectedIndex(), 1);
    // One line fills index 0 only. With the second line there is something at the kept index 1,
    // and it is highlighted without a click.
    driver().addBet(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("Win"));
    driver().addBet(QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("Win"));
    QCOMPARE(driver().highlightedBet(), 1);
    driver().click("DeleteBet");
    QCOMPARE(driver().betLines(), QStringList({"Bet 10 on 1 Win"}));
}

void TestBetPanel::addFailureEmptiesFields()
{
    driver().addBet(QStringLiteral("100"), QStringLiteral("9"), QStringLiteral("Win"));
    // 1E400 is beyond what a double can hold, so the add fails rather than being ignored as an
    // unknown runner. A failed add empties the fields, while the line already there is kept.
    driver().addBet(QStringLiteral("100"), QStringLiteral("1E400"), QStringLiteral("Win"));
    QCOMPARE(driver().control<QLineEdit>("BetAmount")->text(), QStringLiteral("0"));
    QCOMPARE(driver().control<QLineEdit>("HorseToBack")->text(), QString());
    QCOMPARE(driver().betLines(), QStringList({"Bet 100 on 9 Win"})); // what was added stays
}

// The checks in here leave only this function when they fail, not the test that called it. The
// busy value is passed on to the library as text, and the patience sets how long a send keeps
// trying.
void TestBetPanel::startOnPracticeLibrary(const QByteArray &busy, const SendPatience &patience)
{
    // The window from init() goes first, so that two windows never use the same folder at once.
    fixture.reset();
    // The library reads its knobs as the window opens the link.
    const test::PracticeEnvironment knobs{
        {"WADAPI_ESP_LOG", dir.filePath(QStringLiteral("esp.log")).toLocal8Bit()},
        {"WADAPI_BUSY", busy},
        {"WADAPI_PACE", "0"}};
    // The folder outlives each test, so a log left by an earlier one would be counted in with the
    // new lines.
    QFile::remove(dir.filePath(QStringLiteral("esp.log")));
    auto practice = std::make_unique<LoadedLinkLibrary>(QStringList{test::kPracticeLibrary});
    // Checked before the library is handed on: the move below leaves this pointer empty.
    QVERIFY2(practice->available(), qPrintable(practice->errorString()));
    // The window takes over the library. The knobs above live until this function ends, so they
    // are still set while the window is made.
    fixture = std::make_unique<card::test::WindowFixture>(dir.path(), std::move(practice), patience);
    QVERIFY(fixture->showActive());
    driver().enter("HostName", QStringLiteral("Tote"));
    // Added in another order than they will be listed. Sorted as text, the list reads 100 on 9, 20
    // on 1, 50 on 12.
    driver().addBet(QStringLiteral("100"), QStringLiteral("9"), QStringLiteral("Win"));
    driver().addBet(QStringLiteral("50"), QStringLiteral("12"), QStringLiteral("Place"));
    driver().addBet(QStringLiteral("20"), QStringLiteral("1"), QStringLiteral("Win"));
}

void TestBetPanel::sendThroughPracticeLibrary()
{
    startOnPracticeLibrary("2");
    driver().click("SendBet");
    // Sending goes on after the click, so the log is complete only once this returns.
    QVERIFY(driver().waitForSendToEnd());
    // Each bet was refused twice as busy and went through on the third try.
    QStringList expected;
    // The bets are in list order, not in the order they were added. Three tries for each of three
    // bets make nine log lines, and each bet is finished before the next one starts.
    for (const char *bet : {"Bet 100 on 9 Win", "Bet 20 on 1 Win", "Bet 50 on 12 Place"})
        for (int i = 0; i < 3; ++i)
            expected << QStringLiteral("2\tTote\t") + QLatin1String(bet);
    QCOMPARE(test::espLog(dir.filePath(QStringLiteral("esp.log"))), expected);
    QVERIFY(test::readFile(dir.filePath(QStringLiteral("esp.log"))).endsWith('\n')); // the last line ended too
    // The report is looked up by its object name. It must be missing, since every bet got through
    // in the end.
    QVERIFY(!fixture->window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent")));
}

void TestBetPanel::sendThatStaysBusyIsReported()
{
    // A short bound: what is tested is the report, not the wait.
    startOnPracticeLibrary("1000", {1, 10, 300, 1000});
    driver().click("SendBet");
    QVERIFY(driver().waitForSendToEnd());
    auto *box = fixture->window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent"));
    // Stops the test here if there is no report, as the lines below read its text.
    QVERIFY(box);
    // The first and the last bet of the list are both named, so the report covers more than the
    // bet at which sending got stuck.
    QVERIFY(box->text().contains(QStringLiteral("Bet 100 on 9 Win")));
    QVERIFY(box->text().contains(QStringLiteral("Bet 50 on 12 Place")));
    // The list stays as it was, ready to send again.
    QCOMPARE(driver().betLines().size(), 3);
}

// The window and its controls need a full QApplication, which this main creates.
QTEST_MAIN(TestBetPanel)
#include "tst_betpanel.moc"
