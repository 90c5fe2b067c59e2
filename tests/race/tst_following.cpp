// "Follow" on the main window: one Get Runners click keeps reading the chat
// while the host lists the field, over a scripted link whose chat grows by
// one line at each fetch, as a host prints a line at a time.
#include <QTest>

#include "main_window/Preferences.h"
#include "main_window/Settings.h"
#include "practice/PracticeLink.h"
#include "support/TestPaths.h"
#include "support/WindowFixture.h"
#include "text/Cp1252.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

using namespace card;

namespace {

constexpr FollowPace kQuick{30, 1500};

// A horse race from the banner to the host's ready line and a player after it.
QList<QByteArray> listingLines()
{
    QList<QByteArray> lines;
    for (const QByteArray &line : test::raceFixture("horse_meeting.txt").split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << (line.endsWith('\r') ? line + '\n' : line + "\r\n");
    }
    return lines;
}

bool saysReady(const QByteArray &chat) { return chat.contains(" *** I am now ready to accept your bets *** "); }

QString cp1252(const std::string &text) { return fromCp1252(QByteArray(text.data(), qsizetype(text.size()))); }

// What a click on the runner's slot shows: its own line, its remarks and its
// form guide, as the practice host printed them.
QString detailsOf(const practice::Runner &runner, practice::Breed breed)
{
    QString details = (breed == practice::Breed::Horses ? QStringLiteral("Horse #") : QStringLiteral("Runner #"))
        + QString::number(runner.number) + QStringLiteral(". ") + cp1252(runner.name) + QStringLiteral(": ")
        + cp1252(runner.headline);
    for (const std::string &remark : runner.remarks)
        details += u' ' + cp1252(remark);
    return details + QStringLiteral(" FormGuide: ") + cp1252(runner.form);
}

} // namespace

class TestFollowing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void offItReadsOnlyWhenClicked();
    void oneClickFollowsTheListingToTheReadyLine();
    void followReadsLeaveThePlayersWorkAlone();
    void noReadWhileASendIsUnderWay();
    void everyRunnerStaysThoughTheChatScrolls_data();
    void everyRunnerStaysThoughTheChatScrolls();
    void rememberedBesideTheSettingsFile();

private:
    test::RecordingLink &link() const { return fixture_->link(); }
    const test::WindowDriver &card() const { return fixture_->driver(); }
    QCheckBox *followBox() const { return card().control<QCheckBox>("FollowListing"); }
    void startCard();
    // The chat shows the first `shown` lines of the listing, and one more
    // at each fetch after that.
    void hostPrints(qsizetype shown);
    int chatRequests() const { return int(link().calls.count(QStringLiteral("DapiGetAllText"))); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::WindowFixture> fixture_;
    QList<QByteArray> listing_ = listingLines();
    qsizetype shown_ = 0;
    int requestsWhenReady_ = -1; // chat requests made when the ready line was first delivered
};

void TestFollowing::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    startCard();
}

void TestFollowing::cleanup()
{
    fixture_.reset();
    dir_.reset();
}

void TestFollowing::startCard()
{
    fixture_ = std::make_unique<test::WindowFixture>(dir_->path(), kSendPatience, kQuick);
    QVERIFY(fixture_->showActive());
}

void TestFollowing::hostPrints(qsizetype shown)
{
    shown_ = shown;
    requestsWhenReady_ = -1;
    link().onGetAllText = [this] {
        QByteArray chat;
        for (qsizetype i = 0; i < std::min<qsizetype>(shown_, listing_.size()); ++i)
            chat += listing_[i];
        link().chatText = chat;
        if (saysReady(chat) && requestsWhenReady_ < 0)
            requestsWhenReady_ = chatRequests();
        ++shown_;
    };
}

void TestFollowing::offItReadsOnlyWhenClicked()
{
    QVERIFY(!followBox()->isChecked()); // as at first start
    hostPrints(6);
    for (int click = 1; click <= 2; ++click) {
        card().getRunners();
        QTest::qWait(10 * kQuick.readEveryMs);
        QCOMPARE(chatRequests(), click);
    }
    QCOMPARE(card().slot(2)->text(), QString()); // the second click saw runner 1 only
    QCOMPARE(card().slot(1)->text(), QStringLiteral("1. Dobbin"));
}

void TestFollowing::oneClickFollowsTheListingToTheReadyLine()
{
    QTest::mouseClick(followBox(), Qt::LeftButton);
    QVERIFY(followBox()->isChecked());
    QCOMPARE(chatRequests(), 0); // turning it on reads nothing by itself
    hostPrints(6); // the host has listed one runner so far
    card().getRunners();
    QCOMPARE(card().slot(1)->text(), QStringLiteral("1. Dobbin"));
    QCOMPARE(card().slot(10)->text(), QString());
    QCOMPARE(followBox()->text(), QStringLiteral("Following"));
    QCOMPARE(card().slot(0)->accessibleDescription(), QStringLiteral("1 runner listed, following the listing"));

    QTRY_COMPARE_WITH_TIMEOUT(followBox()->text(), QStringLiteral("Follow"), 5000);
    QCOMPARE(card().slot(2)->text(), QStringLiteral("2. Bluebell"));
    QCOMPARE(card().slot(10)->text(), QStringLiteral("10. Thunder Road"));
    QCOMPARE(card().text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(card().slot(0)->text(), QStringLiteral("Runners"));
    QCOMPARE(card().slot(0)->accessibleDescription(), QStringLiteral("3 runners listed, the host is ready for bets"));
    QVERIFY(requestsWhenReady_ > 1);
    QTest::qWait(10 * kQuick.readEveryMs);
    QCOMPARE(chatRequests(), requestsWhenReady_); // none after the ready line
    QVERIFY(followBox()->isChecked()); // still on for the next race's click
}

// The player types, reads a runner and keeps a bet list while the card
// reads by itself: none of it moves.
void TestFollowing::followReadsLeaveThePlayersWorkAlone()
{
    QTest::mouseClick(followBox(), Qt::LeftButton);
    hostPrints(11); // runners 1 and 2
    card().getRunners();
    card().clickSlot(2);
    card().typeInto("BetAmount", QStringLiteral("40"));
    card().click("AddBets");
    const QStringList bets = card().betLines();
    QCOMPARE(bets, QStringList{QStringLiteral("Bet 40 on 2 Win")});
    // The keyboard's runner stop on runner 2, back round from the amount
    // past the quick stake, On Top, Rules and Help, then the next stake typed.
    card().typeInto("BetAmount", QString());
    for (int i = 0; i < 5; ++i)
        card().key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(test::WindowDriver::focused()->objectName(), QStringLiteral("Runner(1)"));
    card().key(Qt::Key_Down);
    QCOMPARE(test::WindowDriver::focused()->objectName(), QStringLiteral("Runner(2)"));
    card().clickSlot(1); // the mouse shows runner 1 and leaves the keyboard where it was
    card().typeInto("BetAmount", QStringLiteral("12"));
    const QString shown = card().text("ThisHorse");
    const QString details = card().text("FormDisp");

    const int before = chatRequests();
    QTRY_COMPARE_WITH_TIMEOUT(card().slot(10)->text(), QStringLiteral("10. Thunder Road"), 5000);
    QVERIFY(chatRequests() > before);
    QCOMPARE(test::WindowDriver::focused()->objectName(), QStringLiteral("BetAmount"));
    QCOMPARE(card().text("BetAmount"), QStringLiteral("12"));
    QCOMPARE(card().text("HorseToBack"), QStringLiteral(" 1"));
    QCOMPARE(card().text("BetType"), QStringLiteral("Win"));
    QCOMPARE(card().text("ThisHorse"), shown);
    QCOMPARE(card().text("FormDisp"), details);
    QCOMPARE(card().betLines(), bets);
    for (int i = 0; i < 5; ++i)
        card().key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(test::WindowDriver::focused()->objectName(), QStringLiteral("Runner(2)"));
}

void TestFollowing::noReadWhileASendIsUnderWay()
{
    // The client answers the bet busy for a while, then takes it.
    fixture_.reset();
    fixture_ = std::make_unique<test::WindowFixture>(dir_->path(), SendPatience{5, 40, 5000, 60000}, kQuick);
    QVERIFY(fixture_->showActive());
    link().statuses = {"6", "6", "6", "6", "6", "6", "6", "6", "0"};
    QTest::mouseClick(followBox(), Qt::LeftButton);
    hostPrints(6);
    card().getRunners();
    card().clickSlot(1);
    card().typeInto("BetAmount", QStringLiteral("25"));
    card().click("AddBets");
    card().click("SendBet");
    QTRY_COMPARE_WITH_TIMEOUT(link().sent.size(), 9, 5000);
    const QStringList calls = link().calls;
    const qsizetype firstTry = calls.indexOf(QStringLiteral("DapiCommunicate"));
    const qsizetype lastTry = calls.lastIndexOf(QStringLiteral("DapiCommunicate"));
    QVERIFY(!calls.mid(firstTry, lastTry - firstTry).contains(QStringLiteral("DapiGetAllText")));
    QStringList tried;
    for (int i = 0; i < 9; ++i)
        tried << QStringLiteral("Bet 25 on 1 Win");
    QCOMPARE(link().sentTexts(), tried);
    QVERIFY(!fixture_->window().findChild<QWidget *>(QStringLiteral("BetsNotSent")));
    // Following takes up the listing again once the bet has gone.
    QTRY_VERIFY_WITH_TIMEOUT(link().calls.lastIndexOf(QStringLiteral("DapiGetAllText")) > lastTry, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(followBox()->text(), QStringLiteral("Follow"), 5000);
    QCOMPARE(card().slot(10)->text(), QStringLiteral("10. Thunder Road"));
}

void TestFollowing::everyRunnerStaysThoughTheChatScrolls_data()
{
    QTest::addColumn<QByteArray>("chatLines");
    QTest::addColumn<int>("field");
    for (const char *chatLines : {"20", "40", "150"}) {
        for (int field : {5, 12, 20})
            QTest::addRow("%s chat lines, %d runners", chatLines, field) << QByteArray(chatLines) << field;
    }
}

// The practice host lists a field through a chat window that keeps only so
// many lines. Its clock moves on three and a half lines at each fetch, so
// the chat moves by the card's reads, not by the time they take.
void TestFollowing::everyRunnerStaysThoughTheChatScrolls()
{
    QFETCH(QByteArray, chatLines);
    QFETCH(int, field);
    const QByteArray fieldKnob = QByteArray::number(field);
    const practice::Knobs knobs = practice::Knobs::read([&](const char *name) -> const char * {
        const QByteArray knob(name);
        return knob == "WADAPI_LINES" ? chatLines.constData()
            : knob == "WADAPI_FIELD"  ? fieldKnob.constData()
            : knob == "WADAPI_PACE"   ? "1"
            : knob == "WADAPI_SEED"   ? "7"
                                      : nullptr;
    });
    double clock = 0;
    practice::PracticeLink host(knobs, [&clock] { return clock; });
    // Following gives up only after a long quiet, so a slow machine's
    // pause between two reads cannot end it early.
    fixture_.reset();
    fixture_ = std::make_unique<test::WindowFixture>(dir_->path(), kSendPatience, FollowPace{10, 600000});
    QVERIFY(fixture_->showActive());
    link().onGetAllText = [&] {
        clock += 3.5;
        const std::string chat = host.chatText();
        link().chatText = QByteArray(chat.data(), qsizetype(chat.size()));
    };

    QTest::mouseClick(followBox(), Qt::LeftButton);
    card().getRunners();
    QTRY_COMPARE_WITH_TIMEOUT(followBox()->text(), QStringLiteral("Follow"), 60000);
    QVERIFY(saysReady(*link().chatText));
    const practice::Race &race = host.meeting()->race();
    QCOMPARE(int(race.runners.size()), field);
    QCOMPARE(card().slot(0)->accessibleDescription(),
             QStringLiteral("%1 runners listed, the host is ready for bets").arg(field));
    for (const practice::Runner &runner : race.runners) {
        QCOMPARE(card().slot(runner.number)->text(), QStringLiteral("%1. %2").arg(runner.number).arg(cp1252(runner.name)));
        card().clickSlot(runner.number);
        QCOMPARE(card().text("FormDisp"), detailsOf(runner, race.breed));
    }
    for (int i = field + 1; i <= 20; ++i)
        QCOMPARE(card().slot(i)->text(), QString());
}

void TestFollowing::rememberedBesideTheSettingsFile()
{
    const QString settings = dir_->filePath(QString::fromLatin1(kSettingsFile));
    QTest::mouseClick(followBox(), Qt::LeftButton);
    fixture_->window().close();
    startCard();
    QVERIFY(followBox()->isChecked());
    // The settings file is the four records an older card reads.
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("\r\n"), 4);
    file.close();
    QVERIFY(readSettings(settings));

    // Off again, and a folder where an older card left only its settings.
    for (int i = 0; i < 9; ++i)
        card().tab();
    QCOMPARE(test::WindowDriver::focused(), followBox());
    card().key(Qt::Key_Space);
    QVERIFY(!followBox()->isChecked());
    fixture_->window().close();
    startCard();
    QVERIFY(!followBox()->isChecked());
    fixture_->window().close();
    QVERIFY(QFile::remove(dir_->filePath(QString::fromLatin1(kPreferencesFile))));
    startCard();
    QVERIFY(!followBox()->isChecked());
    QCOMPARE(fixture_->window().pos(), QPoint(412, 253)); // the design position, as saved
}

QTEST_MAIN(TestFollowing)
#include "tst_following.moc"
