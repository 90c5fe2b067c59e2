// "Get Runners" and the runner slots of the main window, driven through the
// controls over a scripted link.
#include <QTest>

#include "main_window/DazaRovu.h"
#include "support/RecordingLink.h"
#include "support/TestPaths.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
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

private:
    QLabel *slot(int i) const { return driver->slot(i); }
    QString text(const char *name) const { return driver->text(name); }
    void getRunners(const QByteArray &chat);

    QTemporaryDir dir;
    std::unique_ptr<card::test::RecordingLink> link;
    std::unique_ptr<DazaRovu> window;
    std::unique_ptr<card::test::WindowDriver> driver;
};

void TestRacePanel::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TestRacePanel::init()
{
    link = std::make_unique<card::test::RecordingLink>();
    window = std::make_unique<DazaRovu>(*link);
    link->text(""); // the chat buffer is process-wide: start each test empty
    driver = std::make_unique<card::test::WindowDriver>(*window);
    QVERIFY(driver->showActive());
}

void TestRacePanel::cleanup()
{
    driver.reset();
    window.reset();
    link.reset();
}

void TestRacePanel::getRunners(const QByteArray &chat)
{
    link->chatText = chat;
    driver->getRunners();
}

static QByteArray fixture(const char *name)
{
    QFile f(test::fixturePath(QStringLiteral("race/") + QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestRacePanel::getRunnersFillsSlots()
{
    getRunners(fixture("horse_meeting.txt"));
    QVERIFY(link->calls.contains(QStringLiteral("DapiGetAllText")));
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(slot(1)->text(), QStringLiteral("1. Dobbin"));
    QCOMPARE(slot(10)->text(), QStringLiteral("10. Thunder Road"));
    QVERIFY(slot(1)->autoFillBackground());
    QVERIFY(slot(3)->text().isEmpty());
    QVERIFY(!slot(3)->autoFillBackground());
    QCOMPARE(slot(0)->text(), QStringLiteral("Runners"));
    QVERIFY(QFile::exists(QStringLiteral("temp.tmp")));
}

void TestRacePanel::slotClickShowsDetails()
{
    getRunners(fixture("horse_meeting.txt"));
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
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("FormDisp"))->textFormat(), Qt::PlainText);
}

void TestRacePanel::missingLibraryLeavesTheCardAsItIs()
{
    link->isAvailable = false;
    driver->enter("HostName", QStringLiteral("Tote"));
    link->chatText.reset(); // nothing is delivered
    driver->getRunners();
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    for (int i = 1; i <= 20; ++i)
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
    QTest::newRow("the banner corrects a wrong name") << "Ann" << banner + runners << "Tote" << "3. Clover";
}

// The bookie's name typed as a player types it, then "Get Runners".
void TestRacePanel::typedBookie()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, chat);
    QFETCH(QString, bookie);
    QFETCH(QString, slot3);
    driver->enter("HostName", typed);
    QCOMPARE(text("HostName"), typed);
    getRunners(chat);
    QCOMPARE(text("HostName"), bookie);
    QCOMPARE(slot(3)->text(), slot3);
}

QTEST_MAIN(TestRacePanel)
#include "tst_racepanel.moc"
