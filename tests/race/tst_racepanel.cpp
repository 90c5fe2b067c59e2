// "Get Runners" and the runner slots of the main window, driven through the
// controls over a scripted link.
#include <QTest>

#include "main_window/DazaRovu.h"
#include "support/RecordingLink.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

private:
    QLabel *slot(int i) const { return window->findChild<QLabel *>(QStringLiteral("Runner(%1)").arg(i)); }
    QString text(const char *name) const;
    void getRunners(const QByteArray &chat);

    QTemporaryDir dir;
    std::unique_ptr<card::test::RecordingLink> link;
    std::unique_ptr<DazaRovu> window;
};

QString TestRacePanel::text(const char *name) const
{
    QObject *c = window->findChild<QObject *>(QString::fromLatin1(name));
    if (auto *label = qobject_cast<QLabel *>(c))
        return label->text();
    return qobject_cast<QLineEdit *>(c)->text();
}

void TestRacePanel::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TestRacePanel::init()
{
    link = std::make_unique<card::test::RecordingLink>();
    window = std::make_unique<DazaRovu>(*link);
    link->text(""); // the chat buffer is process-wide: start each test empty
}

void TestRacePanel::cleanup()
{
    window.reset();
    link.reset();
}

void TestRacePanel::getRunners(const QByteArray &chat)
{
    link->chatText = chat;
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("GetRunners")), Qt::LeftButton);
}

static QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(CARD_FIXTURES "/race/") + QString::fromLatin1(name));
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
    window->findChild<QLineEdit *>(QStringLiteral("HostName"))->setText(QStringLiteral("Tote"));
    link->chatText.reset(); // nothing is delivered
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("GetRunners")), Qt::LeftButton);
    QCOMPARE(text("HostName"), QStringLiteral("Tote"));
    for (int i = 1; i <= 20; ++i)
        QVERIFY(slot(i)->text().isEmpty());
}

QTEST_MAIN(TestRacePanel)
#include "tst_racepanel.moc"
