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

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace card;
using card::test::RecordingLink;

namespace {

// Pauses of 2 to 20 ms, and a bound that no test here waits out unless it
// means to: a send ends by what the test does, however slow the machine.
// The progress window shows after 0.1 s.
constexpr SendPatience kPatience{2, 20, 60000, 100};

const QStringList kBets{"Bet 10 on 1 Win", "Bet 20 on 2 Win", "Bet 30 on 3 Win"};

// A library in front of another that, once the first message has gone
// through, answers every message busy itself until the test frees it: the
// send waits on the second bet for as long as the test looks at it.
class HeldLink : public LinkLibrary {
public:
    explicit HeldLink(std::unique_ptr<LinkLibrary> inner) : inner_(std::move(inner)) {}
    bool held = true;

    bool available() const override { return inner_->available(); }
    void initDDE(char *title, StatusCallback status, EventCallback event, TextCallback text) override
    {
        status_ = status;
        inner_->initDDE(title, status, event, text);
    }
    void registerTitle(char *title) override { inner_->registerTitle(title); }
    void getAllText(char *title) override { inner_->getAllText(title); }
    void communicate(char *title, long mode, char *name, char *text) override
    {
        if (held && passed_ > 0) {
            status_("6");
            return;
        }
        ++passed_;
        inner_->communicate(title, mode, name, text);
    }
    void unregisterTitle(char *title) override { inner_->unregisterTitle(title); }
    void kill() override { inner_->kill(); }

private:
    std::unique_ptr<LinkLibrary> inner_;
    StatusCallback status_ = nullptr;
    int passed_ = 0;
};

} // namespace

class TestSendProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void slowClientGetsEveryBetWhileTheWindowStaysLive();
    void stuckClientEndsWithAWord();
    void duringASlowSend_data();
    void duringASlowSend();

private:
    // Starts the window over the library given, or a recording stand-in.
    void open(std::unique_ptr<LinkLibrary> library = std::make_unique<RecordingLink>(),
              const SendPatience &patience = kPatience);
    const test::WindowDriver &driver() const { return fixture_->driver(); }
    MainWindow &window() const { return fixture_->window(); }
    void addBets();
    bool sending() const { return window().findChild<SendProgress *>()->isSending(); }
    bool sendEnds() const { return driver().waitForSendToEnd(); }
    QProgressDialog *progress() const { return window().findChild<QProgressDialog *>(QStringLiteral("SendProgress")); }
    QMessageBox *report() const { return window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent")); }

    QTemporaryDir dir_;
    std::unique_ptr<test::WindowFixture> fixture_;
};

void TestSendProgress::initTestCase()
{
    QVERIFY(dir_.isValid());
}

void TestSendProgress::cleanup()
{
    fixture_.reset();
}

void TestSendProgress::open(std::unique_ptr<LinkLibrary> library, const SendPatience &patience)
{
    fixture_ = std::make_unique<test::WindowFixture>(dir_.path(), std::move(library), patience);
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
    // The practice library as a client that takes 0.4 s over each ESP, and
    // a progress window that shows at once. The second bet is held busy
    // until the test has looked, then waits out the first one's 0.4 s.
    constexpr int kBusyAfterMs = 400;
    HeldLink *held = nullptr;
    {
        const test::PracticeEnvironment knobs{
            {"WADAPI_ESP_LOG", dir_.filePath(QStringLiteral("esp.log")).toLocal8Bit()},
            {"WADAPI_BUSY_AFTER", QByteArray::number(kBusyAfterMs / 1000.0)},
            {"WADAPI_PACE", "0"}};
        QFile::remove(dir_.filePath(QStringLiteral("esp.log")));
        auto practice = std::make_unique<LoadedLinkLibrary>(); // from beside the test, as the program finds it
        QVERIFY2(practice->available(), qPrintable(practice->errorString()));
        SendPatience showAtOnce = kPatience;
        showAtOnce.progressAfterMs = 0;
        auto holding = std::make_unique<HeldLink>(std::move(practice));
        held = holding.get();
        open(std::move(holding), showAtOnce); // the library reads its knobs now
    }
    addBets();

    QElapsedTimer clock;
    clock.start();
    driver().click("SendBet");
    // While the second bet waits, the progress window names it and the
    // window takes what the player types, except in the host's name, which
    // holds still under the send.
    QTRY_VERIFY(progress() && progress()->isVisible());
    QCOMPARE(progress()->labelText(), QStringLiteral("Waiting for the chat to take bet 2 of 3:\n") + kBets[1]);
    driver().typeInto("BetAmount", QStringLiteral("25"));
    driver().typeInto("HostName", QStringLiteral("Someone else"));
    QVERIFY(sending());
    held->held = false;
    QVERIFY(sendEnds());
    // Less the millisecond the clock rounds away.
    QVERIFY2(clock.elapsed() >= 2 * kBusyAfterMs - 1, "the second and third bets each waited for the client");
    QCOMPARE(driver().text("BetAmount"), QStringLiteral("25"));
    QCOMPARE(driver().text("HostName"), QStringLiteral("Tote"));
    QVERIFY(!progress());
    QVERIFY(!report());

    const QStringList went = test::collapseRepeats(test::espLog(dir_.filePath(QStringLiteral("esp.log"))));
    QCOMPARE(went, QStringList({"2\tTote\t" + kBets[0], "2\tTote\t" + kBets[1], "2\tTote\t" + kBets[2]}));
}

void TestSendProgress::stuckClientEndsWithAWord()
{
    // A bound short enough to wait out.
    open(std::make_unique<RecordingLink>(), {2, 20, 300, 200});
    RecordingLink &link = fixture_->link();
    addBets();
    link.thenStatus = "6"; // and never another word
    driver().click("SendBet");
    QVERIFY(sendEnds());

    QVERIFY(report());
    QCOMPARE(report()->text(), QStringLiteral("These bets were not sent, because the chat link did not take them:\n")
                                   + kBets.join(u'\n'));
    QCOMPARE(driver().betLines(), kBets); // ready to send again
    for (const auto &m : std::as_const(link.sent))
        QCOMPARE(m.text, kBets[0].toLatin1());
}

void TestSendProgress::duringASlowSend_data()
{
    QTest::addColumn<QString>("action");       // what the player does while the progress window shows
    QTest::addColumn<bool>("firstNotBusy");    // the client answers the first bet, not busy, before it turns busy
    QTest::addColumn<QStringList>("went");     // what the host was handed, repeats counted once
    QTest::addColumn<bool>("stopsTrying");     // no try after the action
    QTest::addColumn<QString>("notice");       // the report; empty: none
    QTest::addColumn<QStringList>("listAfter"); // the bet list once the send has ended

    const QString cancelled = QStringLiteral("Sending was cancelled. These bets were not sent:\n");
    QTest::newRow("closing the window: ends untold")
        << "close" << false << QStringList(kBets.mid(0, 1)) << true << QString() << kBets;
    QTest::newRow("Cancel in the progress window: ends, every bet reported unsent")
        << "cancel" << false << QStringList(kBets.mid(0, 1)) << true
        << cancelled + QStringLiteral("Bet 10 on 1 Win\n"
                                      "Bet 20 on 2 Win\n"
                                      "Bet 30 on 3 Win")
        << kBets;
    QTest::newRow("Cancel after the first bet went: the rest reported unsent")
        << "cancel" << true << QStringList(kBets.mid(0, 2)) << true
        << cancelled + QStringLiteral("Bet 20 on 2 Win\n"
                                      "Bet 30 on 3 Win\n\n"
                                      "The chat link answered these bets without saying it was busy:\n"
                                      "Bet 10 on 1 Win\n\n"
                                      "Send sends again only the bets that were not sent, and asks "
                                      "before sending one the chat link did not answer for.")
        << kBets;
    QTest::newRow("a second Send: the first goes on, nothing twice")
        << "send" << false << kBets << false << QString() << kBets;
    QTest::newRow("a second Send and Clear: the first goes on with the bets it was given")
        << "send, clear" << false << kBets << false << QString() << QStringList();
}

void TestSendProgress::duringASlowSend()
{
    QFETCH(QString, action);
    QFETCH(bool, firstNotBusy);
    QFETCH(QStringList, went);
    QFETCH(bool, stopsTrying);
    QFETCH(QString, notice);
    QFETCH(QStringList, listAfter);

    // The client stays busy until the test frees it, right after the
    // action: a send that went on after the action would get every bet
    // through then.
    open();
    RecordingLink &link = fixture_->link();
    addBets();
    bool free = false;
    link.onCommunicate = [&](char *, char *) {
        link.status(free || (firstNotBusy && link.sent.size() == 1) ? "0" : "6");
    };
    QElapsedTimer clock;
    clock.start();
    driver().click("SendBet");
    QVERIFY(sending()); // the click returned with a bet waiting
    QTRY_VERIFY(progress() && progress()->isVisible());
    QVERIFY(sending());

    if (action == QLatin1String("close")) {
        window().close();
    } else if (action == QLatin1String("cancel")) {
        auto *cancel = progress()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else {
        driver().click("SendBet");
        if (action.endsWith(QLatin1String("clear")))
            driver().click("ClearBet");
    }
    const qsizetype triesBeforeFree = link.sent.size();
    free = true;
    QVERIFY(sendEnds());
    QVERIFY(clock.elapsed() < kPatience.boundMs); // ended by the action or the client, not by the bound
    QTest::qWait(4 * kPatience.longestPauseMs); // room for a try that should not come

    QCOMPARE(test::collapseRepeats(link.sentTexts()), went);
    // Once free, the client takes each bet still to go at its first try.
    QCOMPARE(link.sent.size(), triesBeforeFree + (stopsTrying ? 0 : kBets.size()));
    QCOMPARE(link.calls.count(QStringLiteral("KillDDE")), action == QLatin1String("close") ? 1 : 0);
    if (action == QLatin1String("close"))
        QCOMPARE(link.calls.last(), QStringLiteral("KillDDE"));
    QVERIFY(!progress());
    QCOMPARE(report() ? report()->text() : QString(), notice);
    QCOMPARE(window().isVisible(), action != QLatin1String("close"));
    QCOMPARE(driver().betLines(), listAfter);
}

QTEST_MAIN(TestSendProgress)
#include "tst_sendprogress.moc"
