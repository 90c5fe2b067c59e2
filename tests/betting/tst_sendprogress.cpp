// "Send" in the main window while the chat client is slow or stuck: the
// click returns and the window stays live, a progress window with Cancel
// shows after a while, the list can change without changing what goes, and
// Cancel, a second "Send" or closing the window end or leave the send
// cleanly.
#include <QTest>

#include "betting/BetSender.h"
#include "betting/SendProgress.h"
#include "link/ChatLink.h"
#include "link/LoadedLinkLibrary.h"
#include "main_window/MainWindow.h"
#include "support/RecordingLink.h"
#include "support/SendTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    void cleanupTestCase();
    void init();
    void cleanup();
    void slowClientGetsEveryBetWhileTheWindowStaysLive();
    void stuckClientEndsWithAWord();
    void cancelInTheProgressWindow();
    void sendAgainAndClearDuringASend();
    void closingTheWindowDuringASend();
    void duringASlowSend_data();
    void duringASlowSend();

private:
    template <typename T = QWidget>
    T *find(const char *name) const
    {
        T *c = window_->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control named %s", name);
        return c;
    }
    void open(LinkLibrary &link);
    void type(const char *field, const QString &text);
    void click(const char *button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void addBets();
    bool sending() const { return window_->findChild<SendProgress *>()->isSending(); }
    bool sendEnds() const { return test::waitForSendToEnd(*window_); }
    QStringList listed() const;
    // Runs what at ms into the send that the next click starts, while the
    // test waits for it to end.
    void during(int ms, std::function<void()> what) { QTimer::singleShot(ms, window_.get(), std::move(what)); }
    QProgressDialog *progress() const { return window_->findChild<QProgressDialog *>(QStringLiteral("SendProgress")); }
    QMessageBox *report() const { return window_->findChild<QMessageBox *>(QStringLiteral("BetsNotSent")); }

    QTemporaryDir dir_;
    // The links outlive the window.
    RecordingLink link_;
    std::unique_ptr<LoadedLinkLibrary> practice_;
    std::unique_ptr<ChatLink> chatLink_;
    std::unique_ptr<MainWindow> window_;
};

void TestSendProgress::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir_.path()));
    setSendPatience(kTestPatience);
}

void TestSendProgress::cleanupTestCase()
{
    setSendPatience(kSendPatience);
}

void TestSendProgress::init()
{
    link_ = RecordingLink();
}

void TestSendProgress::cleanup()
{
    window_.reset();
    chatLink_.reset();
    practice_.reset();
}

void TestSendProgress::open(LinkLibrary &link)
{
    chatLink_ = std::make_unique<ChatLink>(link);
    window_ = std::make_unique<MainWindow>(*chatLink_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestSendProgress::type(const char *field, const QString &text)
{
    auto *edit = find<QLineEdit>(field);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

void TestSendProgress::addBets()
{
    type("HostName", QStringLiteral("Tote"));
    for (int runner : {1, 2, 3}) {
        type("BetAmount", QString::number(10 * runner));
        type("HorseToBack", QString::number(runner));
        click("AddBets");
    }
    QCOMPARE(listed(), kBets);
}

QStringList TestSendProgress::listed() const
{
    QStringList lines;
    auto *list = find<QListWidget>("BetList");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

void TestSendProgress::slowClientGetsEveryBetWhileTheWindowStaysLive()
{
    // The practice library as a client that takes 0.4 s over each ESP.
    qputenv("WADAPI_ESP_LOG", QDir::current().filePath(QStringLiteral("esp.log")).toLocal8Bit());
    qputenv("WADAPI_BUSY_AFTER", "0.4");
    qputenv("WADAPI_PACE", "0");
    QFile::remove(QStringLiteral("esp.log"));
    practice_ = std::make_unique<LoadedLinkLibrary>(); // from beside the test, as the program finds it
    QVERIFY2(practice_->available(), qPrintable(practice_->errorString()));
    open(*practice_); // the library reads its knobs now
    for (const char *knob : {"WADAPI_ESP_LOG", "WADAPI_BUSY_AFTER", "WADAPI_PACE"})
        qunsetenv(knob);
    addBets();

    // While the second bet waits, the progress window names it and the
    // window takes what the player types.
    QString shown;
    during(300, [&] {
        if (QProgressDialog *p = progress())
            shown = p->isVisible() ? p->labelText() : QStringLiteral("hidden");
        type("HostName", QStringLiteral("Someone else"));
    });
    QElapsedTimer clock;
    clock.start();
    click("SendBet");
    QVERIFY(sendEnds());
    QVERIFY2(clock.elapsed() >= 700, "the second and third bets each waited for the client");
    QCOMPARE(shown, QStringLiteral("Waiting for the chat to take bet 2 of 3:\n") + kBets[1]);
    QCOMPARE(find<QLineEdit>("HostName")->text(), QStringLiteral("Someone else"));
    QVERIFY(!progress());
    QVERIFY(!report());

    QFile log(QStringLiteral("esp.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList went;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (!line.isEmpty() && (went.isEmpty() || went.last() != QString::fromLatin1(line)))
            went << QString::fromLatin1(line);
    }
    QCOMPARE(went, QStringList({"2\tTote\t" + kBets[0], "2\tTote\t" + kBets[1], "2\tTote\t" + kBets[2]}));
}

void TestSendProgress::stuckClientEndsWithAWord()
{
    setSendPatience({2, 20, 300, 200});
    RecordingLink &link = link_;
    open(link);
    addBets();
    link.status("6"); // and never another word
    click("SendBet");
    QVERIFY(sendEnds());
    setSendPatience(kTestPatience);

    QVERIFY(report());
    QCOMPARE(report()->text(), QStringLiteral("These bets were not sent, because the chat link did not take them:\n")
                                   + kBets.join(u'\n'));
    QCOMPARE(listed(), kBets); // ready to send again
    for (const auto &m : std::as_const(link.sent))
        QCOMPARE(m.text, kBets[0].toLatin1());
}

void TestSendProgress::cancelInTheProgressWindow()
{
    RecordingLink &link = link_;
    open(link);
    addBets();
    link.statuses = {"0", "6"}; // the first bet goes, the second waits for good
    QElapsedTimer clock;
    clock.start();
    click("SendBet");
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
    RecordingLink &link = link_;
    open(link);
    addBets();
    // Busy for the first 20 tries, then every try is taken.
    link.onCommunicate = [&](char *, char *) { link.status(link.sent.size() <= 20 ? "6" : "0"); };
    bool clickedAgain = false;
    during(50, [&] {
        click("SendBet");
        click("ClearBet");
        clickedAgain = true;
    });
    click("SendBet");
    QVERIFY(sendEnds());
    QVERIFY(clickedAgain);
    QVERIFY(listed().isEmpty()); // the list was cleared meanwhile
    QStringList went;
    for (const auto &m : std::as_const(link.sent)) {
        if (went.isEmpty() || went.last() != QString::fromLatin1(m.text))
            went << QString::fromLatin1(m.text);
    }
    QCOMPARE(went, kBets); // once each, in order: the second click sent nothing
    QCOMPARE(link.sent.size(), 23);
    QVERIFY(!report());
}

void TestSendProgress::closingTheWindowDuringASend()
{
    RecordingLink &link = link_;
    open(link);
    addBets();
    link.status("6");
    during(300, [&] { window_->close(); });
    QElapsedTimer clock;
    clock.start();
    click("SendBet");
    QVERIFY(sendEnds());
    QVERIFY(clock.elapsed() < kTestPatience.boundMs);
    QCOMPARE(link.calls.last(), QStringLiteral("KillDDE"));
    QCOMPARE(link.calls.count(QStringLiteral("KillDDE")), 1);
    QVERIFY(!report());
    QVERIFY(!progress() || !progress()->isVisible());
    QVERIFY(!window_->isVisible());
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
    RecordingLink &link = link_;
    open(link);
    addBets();
    QElapsedTimer busy;
    link.onCommunicate = [&](char *, char *) {
        if (!busy.isValid())
            busy.start();
        link.status(busy.elapsed() < kBusyMs ? "6" : "0");
    };
    click("SendBet");
    QVERIFY(sending()); // the click returned with the first bet waiting
    QTRY_VERIFY(progress() && progress()->isVisible());
    QVERIFY(busy.elapsed() < kBusyMs);

    if (action == QLatin1String("close"))
        window_->close();
    else if (action == QLatin1String("cancel"))
        QTest::mouseClick(progress()->findChild<QPushButton *>(), Qt::LeftButton);
    else
        click("SendBet");
    const qsizetype triesAtAction = link.sent.size();
    QVERIFY(sendEnds());
    QTest::qWait(int(std::max<qint64>(0, kBusyMs + 100 - busy.elapsed()))); // till the client would take them

    QStringList got;
    for (const auto &m : std::as_const(link.sent)) {
        if (got.isEmpty() || got.last() != QString::fromLatin1(m.text))
            got << QString::fromLatin1(m.text);
    }
    QCOMPARE(got, went);
    if (stopsTrying)
        QCOMPARE(link.sent.size(), triesAtAction);
    QCOMPARE(link.calls.count(QStringLiteral("KillDDE")), action == QLatin1String("close") ? 1 : 0);
    QVERIFY(!progress() || !progress()->isVisible());
    QCOMPARE(report() ? report()->text() : QString(), notice);
}

QTEST_MAIN(TestSendProgress)
#include "tst_sendprogress.moc"
