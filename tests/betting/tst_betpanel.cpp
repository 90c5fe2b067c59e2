// The betting controls of the main window, driven as a player drives them.
#include <QTest>

#include "link/LibraryLink.h"
#include "main_window/DazaRovu.h"
#include "support/RecordingLink.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace card;

class TestBetPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void amountField_data();
    void amountField();
    void quickStake_data();
    void quickStake();
    void addDeleteClear();
    void addFailureEmptiesFields();
    void sendThroughPracticeLibrary();
    void sendThatStaysBusyIsReported();

private:
    template <typename T>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void addBet(const QString &amount, const QString &runner, const QString &type);
    void clickBet(int row);
    QStringList listed() const;
    // Starts the window over the practice library with the given knobs.
    void startOnPracticeLibrary(const QByteArray &busy);

    QTemporaryDir dir;
    std::unique_ptr<Link> link;
    std::unique_ptr<DazaRovu> window;
};

void TestBetPanel::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TestBetPanel::init()
{
    link = std::make_unique<card::test::RecordingLink>();
    window = std::make_unique<DazaRovu>(*link);
}

void TestBetPanel::cleanup()
{
    window.reset();
    link.reset();
}

void TestBetPanel::addBet(const QString &amount, const QString &runner, const QString &type)
{
    find<QLineEdit>("BetAmount")->setText(amount);
    find<QLineEdit>("HorseToBack")->setText(runner);
    find<QComboBox>("BetType")->setEditText(type);
    click("AddBets");
}

void TestBetPanel::clickBet(int row)
{
    auto *list = find<QListWidget>("BetList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

QStringList TestBetPanel::listed() const
{
    QStringList lines;
    auto *list = find<QListWidget>("BetList");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

void TestBetPanel::amountField_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fraction dropped") << "12.7" << "12";
    QTest::newRow("negative") << "-5" << "0";
    QTest::newRow("seven digits capped") << "1234567" << "999999";
    QTest::newRow("blank inside") << "1 000" << "1000";
    QTest::newRow("letters") << "abc" << "0";
    QTest::newRow("too large to read") << "1E400" << "0";
    QTest::newRow("hex") << "&H7FFFFFFF" << "999999";
}

void TestBetPanel::amountField()
{
    QFETCH(QString, set);
    QFETCH(QString, shown);
    auto *amount = find<QLineEdit>("BetAmount");
    amount->setText(set);
    QCOMPARE(amount->text(), shown);
    QCOMPARE(amount->cursorPosition(), shown.size());
    // Deleting the last digit leaves "0", never an empty field.
    amount->setText(QStringLiteral("7"));
    amount->setFocus();
    amount->end(false);
    QTest::keyClick(amount, Qt::Key_Backspace);
    QCOMPARE(amount->text(), QStringLiteral("0"));
}

void TestBetPanel::quickStake_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("presses"); // L, R or M for each button pressed
    QTest::addColumn<QString>("after");
    QTest::newRow("first press on empty field") << "" << "L" << "0";
    QTest::newRow("then left adds 10") << "" << "LLL" << "20";
    QTest::newRow("right adds 50") << "30" << "R" << "80";
    QTest::newRow("middle on 20") << "20" << "M" << "120";
    QTest::newRow("right near the cap") << "999960" << "R" << "999999";
}

void TestBetPanel::quickStake()
{
    QFETCH(QString, before);
    QFETCH(QString, presses);
    QFETCH(QString, after);
    if (!before.isEmpty())
        find<QLineEdit>("BetAmount")->setText(before);
    for (QChar b : presses) {
        const Qt::MouseButton button = b == u'R' ? Qt::RightButton : b == u'M' ? Qt::MiddleButton : Qt::LeftButton;
        QTest::mousePress(find<QLabel>("AmountLabel(0)"), button);
    }
    QCOMPARE(find<QLineEdit>("BetAmount")->text(), after);
}

void TestBetPanel::addDeleteClear()
{
    QCOMPARE(find<QComboBox>("BetType")->currentText(), QStringLiteral("Win"));
    addBet(QStringLiteral("100"), QStringLiteral(" 3"), QStringLiteral("Each Way"));
    QCOMPARE(listed(), QStringList({"Bet 100 on 3 Place", "Bet 100 on 3 Win"}));
    QCOMPARE(find<QLabel>("TotalBet")->text(), QStringLiteral(" 200"));

    addBet(QStringLiteral("50"), QStringLiteral("9"), QStringLiteral("Win"));
    addBet(QStringLiteral("70"), QStringLiteral("9"), QStringLiteral("Win")); // replaces the 50
    addBet(QStringLiteral("10"), QStringLiteral("21"), QStringLiteral("Win")); // no runner 21
    QCOMPARE(listed(), QStringList({"Bet 100 on 3 Place", "Bet 100 on 3 Win", "Bet 70 on 9 Win"}));
    QCOMPARE(find<QLabel>("TotalBet")->text(), QStringLiteral(" 270"));

    click("DeleteBet"); // nothing clicked yet: nothing goes
    QCOMPARE(listed().size(), 3);
    clickBet(0);
    click("DeleteBet");
    click("DeleteBet"); // the line that moved up goes too
    QCOMPARE(listed(), QStringList({"Bet 70 on 9 Win"}));
    QCOMPARE(find<QLabel>("TotalBet")->text(), QStringLiteral(" 70"));

    click("ClearBet");
    QVERIFY(listed().isEmpty());
    QCOMPARE(find<QLabel>("TotalBet")->text(), QStringLiteral("0"));
    QCOMPARE(find<QLineEdit>("BetAmount")->text(), QStringLiteral("0"));
    QCOMPARE(find<QLineEdit>("HorseToBack")->text(), QString());
}

void TestBetPanel::addFailureEmptiesFields()
{
    addBet(QStringLiteral("100"), QStringLiteral("9"), QStringLiteral("Win"));
    addBet(QStringLiteral("100"), QStringLiteral("1E400"), QStringLiteral("Win"));
    QCOMPARE(find<QLineEdit>("BetAmount")->text(), QStringLiteral("0"));
    QCOMPARE(find<QLineEdit>("HorseToBack")->text(), QString());
    QCOMPARE(listed(), QStringList({"Bet 100 on 9 Win"})); // what was added stays
}

void TestBetPanel::startOnPracticeLibrary(const QByteArray &busy)
{
    window.reset();
    qputenv("WADAPI_ESP_LOG", QDir::current().filePath(QStringLiteral("esp.log")).toLocal8Bit());
    qputenv("WADAPI_BUSY", busy);
    qputenv("WADAPI_PACE", "0");
    QFile::remove(QStringLiteral("esp.log"));
    link = std::make_unique<LibraryLink>(QStringList{QStringLiteral(CARD_BIN_DIR "/libwadapi.so")});
    QVERIFY(link->available());
    window = std::make_unique<DazaRovu>(*link);
    find<QLineEdit>("HostName")->setText(QStringLiteral("Tote"));
    addBet(QStringLiteral("100"), QStringLiteral("9"), QStringLiteral("Win"));
    addBet(QStringLiteral("50"), QStringLiteral("12"), QStringLiteral("Place"));
    addBet(QStringLiteral("20"), QStringLiteral("1"), QStringLiteral("Win"));
}

void TestBetPanel::sendThroughPracticeLibrary()
{
    startOnPracticeLibrary("2");
    click("SendBet");
    QFile log(QStringLiteral("esp.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Each bet was refused twice as busy and went through on the third try.
    QList<QByteArray> expected;
    for (const char *bet : {"Bet 100 on 9 Win", "Bet 20 on 1 Win", "Bet 50 on 12 Place"})
        for (int i = 0; i < 3; ++i)
            expected << QByteArray("2\tTote\t") + bet;
    expected << QByteArray(); // the last line feed
    QCOMPARE(lines, expected);
    QVERIFY(!window->findChild<QMessageBox *>(QStringLiteral("BetsNotSent")));
}

void TestBetPanel::sendThatStaysBusyIsReported()
{
    startOnPracticeLibrary("1000");
    click("SendBet");
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("BetsNotSent"));
    QVERIFY(box);
    QVERIFY(box->text().contains(QStringLiteral("Bet 100 on 9 Win")));
    QVERIFY(box->text().contains(QStringLiteral("Bet 50 on 12 Place")));
    // The list stays as it was, ready to send again.
    QCOMPARE(listed().size(), 3);
}

QTEST_MAIN(TestBetPanel)
#include "tst_betpanel.moc"
