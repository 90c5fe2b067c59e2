// The race card over link libraries that break the contract, one way each
// (MisbehavingLink.cpp). Every row loads one, starts the window, types the
// host's name, clicks "Get Runners" and runner 1, adds two bets, clicks
// "Send" and closes the window. Whatever the library does, the card must not
// crash or hang past the send's bound, must never count a bet as answered
// when the library said nothing of it, and must tell the player when a bet
// may not have gone; callbacks from another thread or after KillDDE change nothing.
#include <QTest>

#include "betting/BetRecord.h"
#include "betting/BetSender.h"
#include "link/LoadedLinkLibrary.h"
#include "support/SentLines.h"
#include "support/Slowness.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace card;

namespace {

// Short pauses and bound, so that the whole table takes seconds.
constexpr SendPatience kTestPatience{1, 20, 300, 100};

const QString kWin = QStringLiteral("Bet 100 on 1 Win");
const QString kSecond = QStringLiteral("Bet 50 on 2 Win");
const QString kNotTaken = QStringLiteral("These bets were not sent, because the chat link did not take them:\n");
const QString kUnanswered = QStringLiteral("The chat link did not say whether these bets went");

QString libraryPath(const QString &name)
{
    // The file itself: the card loads exactly the path it is given.
#ifdef Q_OS_WIN
    return test::kBinDir + QStringLiteral("/wadapi_") + name + QStringLiteral(".dll");
#else
    return test::kBinDir + QStringLiteral("/libwadapi_") + name + QStringLiteral(".so");
#endif
}

} // namespace

class TestMisbehaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void misbehavingLibrary_data();
    void misbehavingLibrary();
    void followingOverAMisbehavingLibrary_data();
    void followingOverAMisbehavingLibrary();
    void playerActsDuringACall_data();
    void playerActsDuringACall();

private:
    QTemporaryDir dir_;
};

void TestMisbehaving::initTestCase()
{
    QVERIFY(dir_.isValid()); // temp.tmp and DazaRovu.ini land here
}

void TestMisbehaving::misbehavingLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("runner1"); // slot 1 after Get Runners
    QTest::addColumn<QStringList>("tried"); // "name|text" as the library got them, repeats counted once
    QTest::addColumn<int>("tries");        // -1: repeated until the bound
    QTest::addColumn<QString>("notice");   // what the report must say; empty: no report

    const QString dobbin = QStringLiteral("1. Dobbin");
    const QStringList both{"Tote|" + kWin, "Tote|" + kSecond};
    const QString bothNotTaken = kNotTaken + kWin + u'\n' + kSecond;

    QTest::newRow("text callback given a null pointer") << "null_text" << "" << both << 2 << "";
    QTest::newRow("chat of 64 MB") << "chat_64_mb" << dobbin << both << 2 << "";
    QTest::newRow("text callback never called") << "text_never" << "" << both << 2 << "";
    QTest::newRow("text callback called twice: the second counts") << "text_twice" << dobbin << both << 2 << "";
    const QString bothUnanswered =
        kUnanswered + QStringLiteral("; ask the host before sending them again:\n") + kWin + u'\n' + kSecond;
    QTest::newRow("status callback never called") << "status_never" << dobbin << both << 2 << bothUnanswered;
    QTest::newRow("busy for ever") << "busy_forever" << dobbin << QStringList(both.mid(0, 1)) << -1 << bothNotTaken;
    QTest::newRow("status of 10 000 digits reading 6")
        << "status_10000_digits" << dobbin << QStringList(both.mid(0, 1)) << -1 << bothNotTaken;
    QTest::newRow("callbacks after KillDDE") << "callback_after_kill" << dobbin << both << 2 << "";
    QTest::newRow("callbacks from another thread only")
        << "other_thread" << "" << both << 2 << bothUnanswered;
    // Each bet is refused once; the library's scribbles are not what goes again.
    QTest::newRow("every call kept in its order") << "strict_order" << dobbin << both << 2 << "";
    QTest::newRow("name and text overwritten")
        << "overwrites_buffers" << dobbin << both << 4 << "";
    // The first bet is tried twice (busy, then no word), never more.
    QTest::newRow("busy once, then no status ever") << "status_once" << dobbin << both << 3 << bothUnanswered;
    QTest::newRow("window's messages run during its calls") << "pumps_messages" << dobbin << both << 4 << "";
}

void TestMisbehaving::misbehavingLibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, runner1);
    QFETCH(QStringList, tried);
    QFETCH(int, tries);
    QFETCH(QString, notice);

    auto link = std::make_unique<LoadedLinkLibrary>(QStringList{libraryPath(library)});
    QVERIFY2(link->available(), qPrintable(link->errorString()));
    auto *log = reinterpret_cast<const char *(*)()>(QLibrary(libraryPath(library)).resolve("MisbehavingLog"));
    auto *late = reinterpret_cast<void (*)()>(QLibrary(libraryPath(library)).resolve("MisbehavingLateCallbacks"));
    QVERIFY(log && late);

    // Where every bet is to go, a bet taken at its second try must have
    // that try within the bound, however slowly the machine runs the
    // window's messages in between (the emulated PC, a pumping library);
    // the other rows wait out the bound itself.
    SendPatience patience = kTestPatience;
    if (tries >= 0)
        patience.boundMs *= test::slowness();
    auto fixture = std::make_unique<test::WindowFixture>(dir_.path(), std::move(link), patience);
    const test::WindowDriver &card = fixture->driver();
    QVERIFY(fixture->showActive());

    card.enter("HostName", QStringLiteral("Tote"));
    card.getRunners();
    QCOMPARE(card.text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(card.slot(1)->text(), runner1);
    QCOMPARE(card.slot(7)->text(), QString()); // a first delivery replaced, or none
    QCOMPARE(card.slot(9)->text(), QString()); // nothing from another thread
    card.clickSlot(1);
    QCOMPARE(card.text("ThisHorse"), runner1);

    card.addBet(QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("Win"));
    card.addBet(QStringLiteral("50"), QStringLiteral("2"), QStringLiteral("Win"));

    QElapsedTimer clock;
    clock.start();
    card.click("SendBet");
    QVERIFY(card.waitForSendToEnd());
    // Two bets, each waiting at most the bound, and as much again for the
    // machine's own work, which a slow machine takes longer over.
    constexpr int kBets = 2;
    QVERIFY2(clock.elapsed() < kBets * patience.boundMs * (1 + test::slowness()),
             qPrintable(QString::number(clock.elapsed())));

    const QStringList got = QString::fromLatin1(log()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(test::collapseRepeats(got), tried);
    if (tries >= 0)
        QCOMPARE(got.size(), tries);
    else
        QVERIFY(got.size() > tried.size());

    auto *box = fixture->window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent"));
    QCOMPARE(box != nullptr, !notice.isEmpty());
    if (box)
        QVERIFY2(box->text().contains(notice), qPrintable(box->text()));

    // Shut-down, then whatever the library still calls back changes nothing.
    const ChatLink &chatLink = fixture->chatLink();
    const QString statusBefore = chatLink.statusCell();
    const QByteArray chatBefore = chatLink.rawChat();
    fixture->window().close();
    late();
    QCOMPARE(chatLink.statusCell(), statusBefore);
    QCOMPARE(chatLink.rawChat(), chatBefore);
    fixture.reset();
}

void TestMisbehaving::followingOverAMisbehavingLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("delivers"); // the chat comes during the call
    QTest::newRow("text callback never called") << "text_never" << false;
    QTest::newRow("text callback given a null pointer") << "null_text" << false;
    QTest::newRow("chat delivered late, from another thread") << "late_text" << false;
    QTest::newRow("chat delivered slowly") << "slow_text" << true;
}

// Following a host who has not said he is ready, over a library that
// delivers no chat, or delivers it late or slowly: following stops at once
// or goes on until the host has been quiet too long; one chat request at a
// time, never more often than the pace.
void TestMisbehaving::followingOverAMisbehavingLibrary()
{
    QFETCH(QString, library);
    QFETCH(bool, delivers);
    qputenv("MISBEHAVING_STILL_LISTING", "1");
    auto link = std::make_unique<LoadedLinkLibrary>(QStringList{libraryPath(library)});
    QVERIFY2(link->available(), qPrintable(link->errorString()));
    auto *requests = reinterpret_cast<int (*)(int *)>(QLibrary(libraryPath(library)).resolve("MisbehavingChatRequests"));
    QVERIFY(requests);
    int mostAtOnce = 0;
    const int before = requests(&mostAtOnce);

    constexpr FollowPace kPace{100, 1000};
    auto fixture = std::make_unique<test::WindowFixture>(dir_.path(), std::move(link), kTestPatience, kPace);
    const test::WindowDriver &card = fixture->driver();
    QVERIFY(fixture->showActive());
    auto *follow = card.control<QCheckBox>("FollowListing");
    if (!follow->isChecked())
        QTest::mouseClick(follow, Qt::LeftButton);
    card.enter("HostName", QStringLiteral("Tote"));
    QElapsedTimer clock;
    clock.start();
    card.getRunners();
    QTRY_COMPARE_WITH_TIMEOUT(follow->text(), QStringLiteral("Follow"), 10000 * (1 + test::slowness()));
    const qint64 followed = clock.elapsed();
    const int made = requests(&mostAtOnce) - before;
    if (delivers) {
        QCOMPARE(card.slot(1)->text(), QStringLiteral("1. Dobbin"));
        QVERIFY2(followed >= kPace.quietLimitMs, qPrintable(QString::number(followed)));
        // The click's read and at least one of following's, never more
        // often than the pace.
        QVERIFY2(made >= 2 && made <= followed / kPace.readEveryMs + 1, qPrintable(QString::number(made)));
    } else {
        QCOMPARE(made, 1); // the click's own
    }
    QCOMPARE(mostAtOnce, 1);
    QTest::qWait(3 * kPace.readEveryMs);
    QCOMPARE(requests(&mostAtOnce) - before, made);
    fixture->window().close();
    fixture.reset();
    qunsetenv("MISBEHAVING_STILL_LISTING");
}

namespace {

// What the player does while the library runs the window's messages inside
// a call: the test's part of the library's message pump.
struct DuringACall {
    QWidget *window = nullptr;
    QString act;       // "cancel", "escape" or "close"
    bool done = false;
};
DuringACall g_during;

void actDuringACall()
{
    // Once the progress window shows: a bet is waiting, and the next try
    // is the one the player acts during.
    auto *progress = g_during.window->findChild<QProgressDialog *>();
    if (!g_during.done && progress && progress->isVisible()) {
        g_during.done = true;
        if (g_during.act == QLatin1String("close"))
            g_during.window->close();
        else if (g_during.act == QLatin1String("escape"))
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    }
    // The window's own messages, timers included, as a DDE library runs them.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

void TestMisbehaving::playerActsDuringACall_data()
{
    QTest::addColumn<QString>("act");
    QTest::newRow("Cancel pressed in the progress window") << "cancel";
    QTest::newRow("Escape pressed in the progress window") << "escape";
    QTest::newRow("the window closed") << "close";
}

// A Cancel or a close that comes while the library is inside a call is
// handled once the call has returned: the try's outcome is recorded first,
// one line for it, and the send ends after it.
void TestMisbehaving::playerActsDuringACall()
{
    QFETCH(QString, act);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = libraryPath(QStringLiteral("pumps_messages"));
    auto link = std::make_unique<LoadedLinkLibrary>(QStringList{path});
    QVERIFY2(link->available(), qPrintable(link->errorString()));
    auto *setPump = reinterpret_cast<void (*)(void (*)())>(QLibrary(path).resolve("MisbehavingSetPump"));
    auto *log = reinterpret_cast<const char *(*)()>(QLibrary(path).resolve("MisbehavingLog"));
    QVERIFY(setPump && log);
    const qsizetype triedBefore = QString::fromLatin1(log()).count(u'\n');

    // The progress window, with its Cancel, shows as soon as a bet waits.
    constexpr SendPatience kShowAtOnce{1, 20, 3000, 0};
    auto fixture = std::make_unique<test::WindowFixture>(dir.path(), std::move(link), kShowAtOnce);
    const test::WindowDriver &card = fixture->driver();
    QVERIFY(fixture->showActive());
    card.enter("HostName", QStringLiteral("Tote"));
    card.addBet(QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("Win"));
    card.addBet(QStringLiteral("50"), QStringLiteral("2"), QStringLiteral("Win"));

    g_during = DuringACall{&fixture->window(), act};
    setPump(&actDuringACall);
    card.click("SendBet");
    const bool ended = card.waitForSendToEnd();
    setPump(nullptr);
    QVERIFY(ended);
    QVERIFY(g_during.done);
    if (act == QLatin1String("close"))
        QTRY_VERIFY(!fixture->window().isVisible());

    QFile record(QDir(dir.path()).filePath(QString::fromLatin1(kBetRecordFile)));
    QVERIFY(record.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList outcomes;
    for (const QString &line : QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts))
        outcomes << line.section(u'\t', 2);
    // The player acted while the first bet waited: during its first try,
    // which the library answers busy, or its second, which it takes; which
    // depends on when the progress window showed, and a click held through
    // the taken try is handled after the next bet's first, busy, try. The
    // record says what each bet's own last try was answered, once: a bet
    // the library got twice was taken, one it got once was not, and the
    // send ended there.
    const QStringList tried = QString::fromLatin1(log()).split(u'\n', Qt::SkipEmptyParts).mid(triedBefore);
    QStringList expected;
    for (const QString &bet : {kWin, kSecond})
        expected << bet + (tried.count("Tote|" + bet) == 2 ? QStringLiteral("\tsent") : QStringLiteral("\tnot sent"));
    QVERIFY2(tried.size() <= 3, qPrintable(tried.join(u',')));
    QVERIFY2(expected.last().endsWith(QLatin1String("not sent")), qPrintable(tried.join(u',')));
    QCOMPARE(outcomes, expected);
    fixture->window().close();
    fixture.reset();
}

QTEST_MAIN(TestMisbehaving)
#include "tst_misbehaving.moc"
