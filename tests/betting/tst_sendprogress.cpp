// "Send" in the main window while the chat client is slow or stuck: the
// click returns and the window stays live, a progress window with Cancel
// shows after a while, the list can change without changing what goes, and
// Cancel, a second "Send" or closing the window end or leave the send
// cleanly.
#include <QTest>

#include "betting/BetSender.h"
#include "betting/SendProgress.h"
#include "link/LoadedLinkLibrary.h"
#include "support/PracticeEnvironment.h"
#include "support/SentLines.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace card;
using card::test::RecordingLink;

namespace {

// Pauses of 2 to 20 ms, a bound of 3 s a bet, the progress window after 0.2 s.
constexpr SendPatience kTestPatience{2, 20, 3000, 200};

const QStringList kBets{"Bet 10 on 1 Win", "Bet 20 on 2 Win", "Bet 30 on 3 Win"};

} // namespace

class TestSendProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void slowClientGetsEveryBetWhileTheWindowStaysLive();
    void stuckClientEndsWithAWord();
    void cancelInTheProgressWindow();
    void sendAgainAndClearDuringASend();
    void closingTheWindowDuringASend();
    void duringASlowSend_data();
    void duringASlowSend();

private:
    // Starts the window over the library given, or a recording stand-in.
    void open(std::unique_ptr<LinkLibrary> library = std::make_unique<RecordingLink>(),
              const SendPatience &patience = kTestPatience);
    const test::WindowDriver &driver() const { return fixture_->driver(); }
    MainWindow &window() const { return fixture_->window(); }
    void addBets();
    bool sending() const { return window().findChild<SendProgress *>()->isSending(); }
    bool sendEnds() const { return driver().waitForSendToEnd(); }
    // Runs what at ms into the send that the next click starts, while the
    // test waits for it to end.
    void during(int ms, std::function<void()> what) { QTimer::singleShot(ms, &window(), std::move(what)); }
    QProgressDialog *progress() const { return window().findChild<QProgressDialog *>(QStringLiteral("SendProgress")); }
    QMessageBox *report() const { return window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent")); }

    QTemporaryDir dir_;
    std::unique_ptr<test::WindowFixture> fixture_;
};

void TestSendProgress::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir_.path()));
}

void TestSendProgress::cleanup()
{
    fixture_.reset();
}

void TestSendProgress::open(std::unique_ptr<LinkLibrary> library, const SendPatience &patience)
{
    fixture_ = std::make_unique<test::WindowFixture>(std::move(library), patience);
    QVERIFY(fixture_->showActive());
}

void TestSendProgress::addBets()
{
    driver().enter("HostName", QStringLiteral("Tote"));
    for (int runner : {1, 2, 3})
        driver().addBet(QString::number(10 * runner), QString::number(runner), QStringLiteral("Win"));
    QCOMPARE(driver().betLines(), kBets);
}

void TestSendProgress::slowClientGetsEveryBetWhileTheWindowStaysLive()
{
    // The practice library as a client that takes 0.4 s over each ESP.
    {
        const test::PracticeEnvironment knobs{
            {"WADAPI_ESP_LOG", QDir::current().filePath(QStringLiteral("esp.log")).toLocal8Bit()},
            {"WADAPI_BUSY_AFTER", "0.4"},
            {"WADAPI_PACE", "0"}};
        QFile::remove(QStringLiteral("esp.log"));
        auto practice = std::make_unique<LoadedLinkLibrary>(); // from beside the test, as the program finds it
        QVERIFY2(practice->available(), qPrintable(practice->errorString()));
        open(std::move(practice)); // the library reads its knobs now
    }
    addBets();

    // While the second bet waits, the progress window names it and the
    // window takes what the player types.
    QString shown;
    during(300, [&] {
        if (QProgressDialog *p = progress())
            shown = p->isVisible() ? p->labelText() : QStringLiteral("hidden");
        driver().typeInto("HostName", QStringLiteral("Someone else"));
    });
    QElapsedTimer clock;
    clock.start();
    driver().click("SendBet");
    QVERIFY(sendEnds());
    QVERIFY2(clock.elapsed() >= 700, "the second and third bets each waited for the client");
    QCOMPARE(shown, QStringLiteral("Waiting for the chat to take bet 2 of 3:\n") + kBets[1]);
    QCOMPARE(driver().text("HostName"), QStringLiteral("Someone else"));
    QVERIFY(!progress());
    QVERIFY(!report());

    const QStringList went = test::collapseRepeats(test::espLog(QStringLiteral("esp.log")));
    QCOMPARE(went, QStringList({"2\tTote\t" + kBets[0], "2\tTote\t" + kBets[1], "2\tTote\t" + kBets[2]}));
}

void TestSendProgress::stuckClientEndsWithAWord()
{
    open(std::make_unique<RecordingLink>(), {2, 20, 300, 200});
    RecordingLink &link = fixture_->link();
    addBets();
    link.status("6"); // and never another word
    driver().click("SendBet");
    QVERIFY(sendEnds());

    QVERIFY(report());
    QCOMPARE(report()->text(), QStringLiteral("These bets were not sent, because the chat link did not take them:\n")
                                   + kBets.join(u'\n'));
    QCOMPARE(driver().betLines(), kBets); // ready to send again
    for (const auto &m : std::as_const(link.sent))
        QCOMPARE(m.text, kBets[0].toLatin1());
}

void TestSendProgress::cancelInTheProgressWindow()
{
    open();
    RecordingLink &link = fixture_->link();
    addBets();
    link.statuses = {"0", "6"}; // the first bet goes, the second waits for good
    QElapsedTimer clock;
    clock.start();
    driver().click("SendBet");
    QTRY_VERIFY(progress() && progress()->isVisible());
    auto *cancel = progress()->findChild<QPushButton *>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(sendEnds());
    QVERIFY(clock.elapsed() < kTestPatience.boundMs);
    QVERIFY(!progress());
    QVERIFY(report());
    QCOMPARE(report()->text(), "Sending was cancelled. These bets were not sent:\n" + kBets.mid(1).join(u'\n')
                                   + "\n\nThese bets were sent:\n" + kBets[0]
                                   + "\n\nSending again sends every bet in the list again.");
}

void TestSendProgress::sendAgainAndClearDuringASend()
{
    open();
    RecordingLink &link = fixture_->link();
    addBets();
    // Busy for the first 20 tries, then every try is taken.
    link.onCommunicate = [&](char *, char *) { link.status(link.sent.size() <= 20 ? "6" : "0"); };
    bool clickedAgain = false;
    during(50, [&] {
        driver().click("SendBet");
        driver().click("ClearBet");
        clickedAgain = true;
    });
    driver().click("SendBet");
    QVERIFY(sendEnds());
    QVERIFY(clickedAgain);
    QVERIFY(driver().betLines().isEmpty()); // the list was cleared meanwhile
    QCOMPARE(test::collapseRepeats(link.sentTexts()), kBets); // once each, in order: the second click sent nothing
    QCOMPARE(link.sent.size(), 23);
    QVERIFY(!report());
}

void TestSendProgress::closingTheWindowDuringASend()
{
    open();
    RecordingLink &link = fixture_->link();
    addBets();
    link.status("6");
    during(300, [&] { window().close(); });
    QElapsedTimer clock;
    clock.start();
    driver().click("SendBet");
    QVERIFY(sendEnds());
    QVERIFY(clock.elapsed() < kTestPatience.boundMs);
    QCOMPARE(link.calls.last(), QStringLiteral("KillDDE"));
    QCOMPARE(link.calls.count(QStringLiteral("KillDDE")), 1);
    QVERIFY(!report());
    QVERIFY(!progress() || !progress()->isVisible());
    QVERIFY(!window().isVisible());
}

void TestSendProgress::duringASlowSend_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("went");  // what the host was handed, repeats counted once
    QTest::addColumn<bool>("stopsTrying"); // no try after the action
    QTest::addColumn<QString>("notice");    // the report; empty: none

    QTest::newRow("closing the window: ends untold")
        << "close" << QStringList(kBets.mid(0, 1)) << true << QString();
    QTest::newRow("Cancel in the progress window: ends, every bet reported unsent")
        << "cancel" << QStringList(kBets.mid(0, 1)) << true
        << QStringLiteral("Sending was cancelled. These bets were not sent:\n"
                          "Bet 10 on 1 Win\n"
                          "Bet 20 on 2 Win\n"
                          "Bet 30 on 3 Win");
    QTest::newRow("a second Send: the first goes on, nothing twice") << "send" << kBets << false << QString();
}

void TestSendProgress::duringASlowSend()
{
    QFETCH(QString, action);
    QFETCH(QStringList, went);
    QFETCH(bool, stopsTrying);
    QFETCH(QString, notice);

    // Busy for the first 0.6 s of the send, then every bet is taken: a send
    // that went on after the action would get them all through.
    constexpr int kBusyMs = 600;
    open();
    RecordingLink &link = fixture_->link();
    addBets();
    QElapsedTimer busy;
    link.onCommunicate = [&](char *, char *) {
        if (!busy.isValid())
            busy.start();
        link.status(busy.elapsed() < kBusyMs ? "6" : "0");
    };
    driver().click("SendBet");
    QVERIFY(sending()); // the click returned with the first bet waiting
    QTRY_VERIFY(progress() && progress()->isVisible());
    QVERIFY(busy.elapsed() < kBusyMs);

    if (action == QLatin1String("close"))
        window().close();
    else if (action == QLatin1String("cancel"))
        QTest::mouseClick(progress()->findChild<QPushButton *>(), Qt::LeftButton);
    else
        driver().click("SendBet");
    const qsizetype triesAtAction = link.sent.size();
    QVERIFY(sendEnds());
    QTest::qWait(int(std::max<qint64>(0, kBusyMs + 100 - busy.elapsed()))); // till the client would take them

    QCOMPARE(test::collapseRepeats(link.sentTexts()), went);
    if (stopsTrying)
        QCOMPARE(link.sent.size(), triesAtAction);
    QCOMPARE(link.calls.count(QStringLiteral("KillDDE")), action == QLatin1String("close") ? 1 : 0);
    QVERIFY(!progress() || !progress()->isVisible());
    QCOMPARE(report() ? report()->text() : QString(), notice);
}

QTEST_MAIN(TestSendProgress)
#include "tst_sendprogress.moc"
