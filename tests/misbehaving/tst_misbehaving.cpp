// The race card over link libraries that break the contract, one way each
// (MisbehavingLink.cpp). Every row loads one, starts the window, types the
// host's name, clicks "Get Runners" and runner 1, adds two bets, clicks
// "Send" and closes the window. Whatever the library does, the card must not
// crash or hang past the send's bound, must never report a bet sent that
// the library did not take, and must tell the player when a bet may not
// have gone; callbacks from another thread or after KillDDE change nothing.
#include <QTest>

#include "betting/BetSender.h"
#include "link/ChatLink.h"
#include "link/LoadedLinkLibrary.h"
#include "support/SendTestSupport.h"
#include "support/TestPaths.h"
#include "main_window/MainWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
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
    // QLibrary adds the platform's prefix and suffix.
    return test::kBinDir + QStringLiteral("/wadapi_") + name;
}

} // namespace

class TestMisbehaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void misbehavingLibrary_data();
    void misbehavingLibrary();

private:
    template <typename T>
    T *find(const QWidget &window, const char *name) const
    {
        T *c = window.findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control named %s", name);
        return c;
    }
    void type(const QWidget &window, const char *field, const QString &text);
    void click(const QWidget &window, const char *button);

    QTemporaryDir dir_;
};

void TestMisbehaving::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir_.path())); // temp.tmp and DazaRovu.ini land here
    setSendPatience(kTestPatience);
}

void TestMisbehaving::cleanupTestCase()
{
    setSendPatience(kSendPatience);
}

void TestMisbehaving::type(const QWidget &window, const char *field, const QString &text)
{
    auto *edit = find<QLineEdit>(window, field);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // what was there goes
    QTest::keyClicks(edit, text);
}

void TestMisbehaving::click(const QWidget &window, const char *button)
{
    QTest::mouseClick(find<QPushButton>(window, button), Qt::LeftButton);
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
    QTest::newRow("name and text overwritten")
        << "overwrites_buffers" << dobbin << both << 4 << "";
}

void TestMisbehaving::misbehavingLibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, runner1);
    QFETCH(QStringList, tried);
    QFETCH(int, tries);
    QFETCH(QString, notice);

    LoadedLinkLibrary link(QStringList{libraryPath(library)});
    QVERIFY2(link.available(), qPrintable(link.errorString()));
    auto *log = reinterpret_cast<const char *(*)()>(QLibrary(libraryPath(library)).resolve("MisbehavingLog"));
    auto *late = reinterpret_cast<void (*)()>(QLibrary(libraryPath(library)).resolve("MisbehavingLateCallbacks"));
    QVERIFY(log && late);

    ChatLink chatLink(link);
    auto window = std::make_unique<MainWindow>(chatLink);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    type(*window, "HostName", QStringLiteral("Tote"));
    click(*window, "GetRunners");
    QCOMPARE(find<QLineEdit>(*window, "HostName")->text(), QStringLiteral("Tote"));
    QCOMPARE(find<QLabel>(*window, "Runner(1)")->text(), runner1);
    QCOMPARE(find<QLabel>(*window, "Runner(7)")->text(), QString()); // a first delivery replaced, or none
    QCOMPARE(find<QLabel>(*window, "Runner(9)")->text(), QString()); // nothing from another thread
    QTest::mouseClick(find<QLabel>(*window, "Runner(1)"), Qt::LeftButton);
    QCOMPARE(find<QLabel>(*window, "ThisHorse")->text(), runner1);

    type(*window, "BetAmount", QStringLiteral("100"));
    type(*window, "HorseToBack", QStringLiteral("1"));
    click(*window, "AddBets");
    type(*window, "BetAmount", QStringLiteral("50"));
    type(*window, "HorseToBack", QStringLiteral("2"));
    click(*window, "AddBets");

    QElapsedTimer clock;
    clock.start();
    click(*window, "SendBet");
    QVERIFY(test::waitForSendToEnd(*window));
    // Two bets, each waiting at most the bound, and a margin for a slow machine.
    QVERIFY2(clock.elapsed() < 2 * kTestPatience.boundMs + 5000, qPrintable(QString::number(clock.elapsed())));

    QStringList got = QString::fromLatin1(log()).split(u'\n', Qt::SkipEmptyParts);
    QStringList distinct;
    for (const QString &line : std::as_const(got)) {
        if (distinct.isEmpty() || distinct.last() != line)
            distinct << line;
    }
    QCOMPARE(distinct, tried);
    if (tries >= 0)
        QCOMPARE(got.size(), tries);
    else
        QVERIFY(got.size() > tried.size());

    auto *box = window->findChild<QMessageBox *>(QStringLiteral("BetsNotSent"));
    QCOMPARE(box != nullptr, !notice.isEmpty());
    if (box)
        QVERIFY2(box->text().contains(notice), qPrintable(box->text()));

    // Shut-down, then whatever the library still calls back changes nothing.
    const QString statusBefore = chatLink.statusCell();
    const QByteArray chatBefore = chatLink.rawChat();
    window->close();
    late();
    QCOMPARE(chatLink.statusCell(), statusBefore);
    QCOMPARE(chatLink.rawChat(), chatBefore);
    window.reset();
}

QTEST_MAIN(TestMisbehaving)
#include "tst_misbehaving.moc"
