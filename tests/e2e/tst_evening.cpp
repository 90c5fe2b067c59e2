// One race of a practice evening, played through the main window over the
// practice link library, loaded by name as the program loads it. With pace 0
// each fetch shows one stage of the meeting: the card up to the ready call,
// then the rest of the race to the payout, then the next race's card.
//
// Each test starts an evening of its own (init) from the same seed and
// plays it as far as its step needs; each reads what the chat says rather
// than what the library holds.
#include <QTest>

#include "link/LoadedLinkLibrary.h"
#include "support/PracticeEnvironment.h"
#include "support/WindowFixture.h"
#include "text/Cp1252.h"

#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace card;

namespace {

// This seed puts runner 3 first in race 1, so both legs of the each-way
// bet pay.
constexpr char kSeed[] = "5";
constexpr int kBacked = 3;
constexpr int kStake = 150;

// The runners the host lists after `from` in the chat: number to name.
QMap<int, QString> runnersListed(const QString &chat, const QString &kind, qsizetype from = 0)
{
    static const QRegularExpression line(QStringLiteral("^Tote: \u00A0(Horse|Runner) #(\\d+)\\. ([^:\r\n]+): "),
                                         QRegularExpression::MultilineOption);
    QMap<int, QString> runners;
    for (auto it = line.globalMatch(chat, from); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == kind)
            runners[m.captured(2).toInt()] = m.captured(3);
    }
    return runners;
}

// The slot captions 1 to 20 that the listed runners should give.
QStringList captionsFor(const QMap<int, QString> &runners)
{
    QStringList captions;
    for (int i = 1; i <= 20; ++i)
        captions << (runners.contains(i) ? QStringLiteral("%1. %2").arg(i).arg(runners[i]) : QString());
    return captions;
}

QString lineWith(const QString &chat, const QString &start)
{
    const qsizetype at = chat.indexOf(start);
    return at < 0 ? QString() : chat.mid(at, chat.indexOf(u'\r', at) - at);
}

} // namespace

class TestEvening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void getRunnersFillsTheCard();
    void runnerShowsItsFormGuide();
    void eachWayBetIsSentAndAcknowledged();
    void payoutAgreesWithResultAndPrice();
    void nextRaceIsGreyhounds();

private:
    const test::WindowDriver &card() const { return fixture_->driver(); }
    QStringList captions() const;
    // The chat as the card last fetched it.
    QString chatText() const { return fromCp1252(fixture_->chatLink().rawChat()); }

    // Steps of the evening that come before a test's own.
    QMap<int, QString> getFirstCard() const;
    void addEachWayBet() const;

    QTemporaryDir dir_;
    // Only these knobs: a developer's own stay out.
    test::PracticeEnvironment knobs_{{"WADAPI_PACE", "0"}, {"WADAPI_SEED", kSeed}, {"WADAPI_ECHO", "0"}};
    std::unique_ptr<test::WindowFixture> fixture_;
};

QStringList TestEvening::captions() const
{
    QStringList shown;
    for (int i = 1; i <= 20; ++i)
        shown << card().slot(i)->text();
    return shown;
}

void TestEvening::initTestCase()
{
    QVERIFY(dir_.isValid());
}

// A fresh start of the card: no files from an earlier test, and a fresh
// session of the library, which stays loaded: the window's InitDDE starts
// the evening again from the seed.
void TestEvening::init()
{
    QFile::remove(dir_.filePath(QStringLiteral("DazaRovu.ini")));
    QFile::remove(dir_.filePath(QStringLiteral("temp.tmp")));
    auto practice = std::make_unique<LoadedLinkLibrary>(); // from beside the test, as the program finds it
    QVERIFY2(practice->available(), qPrintable(practice->errorString()));
    fixture_ = std::make_unique<test::WindowFixture>(dir_.path(), std::move(practice));
    QVERIFY(fixture_->showActive()); // the bet is typed
}

void TestEvening::cleanup()
{
    if (fixture_)
        fixture_->window().close(); // closes the link
    fixture_.reset();
}

// Get Runners on the first race's card: the horses the host listed.
QMap<int, QString> TestEvening::getFirstCard() const
{
    card().getRunners();
    return runnersListed(chatText(), QStringLiteral("Horse"));
}

// The runner's slot clicked, which puts it in the runner field, then the
// stake and Each Way typed, and Add.
void TestEvening::addEachWayBet() const
{
    card().clickSlot(kBacked);
    card().enter("BetAmount", QString::number(kStake));
    card().enter("BetType", QStringLiteral("Each Way"));
    card().click("AddBets");
}

void TestEvening::getRunnersFillsTheCard()
{
    QCOMPARE(card().text("HostName"), QString());
    const QMap<int, QString> race1 = getFirstCard();
    const QString chat = chatText();
    QVERIFY2(race1.size() >= 6, qPrintable(chat));
    QVERIFY(race1.contains(kBacked));
    QVERIFY(chat.contains(QStringLiteral("Tote:  *** I am now ready to accept your bets *** ")));

    QCOMPARE(card().text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(captions(), captionsFor(race1));
    QCOMPARE(card().slot(0)->text(), QStringLiteral("Runners"));
}

void TestEvening::runnerShowsItsFormGuide()
{
    const QString name = getFirstCard().value(kBacked);
    QVERIFY(!name.isEmpty());
    // The form guide the host gave after this runner's own line.
    const QRegularExpression guide(QStringLiteral("Horse #%1\\. .*?FormGuide: ([0-3]+)\r").arg(kBacked),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QString form = guide.match(chatText()).captured(1);
    QVERIFY(!form.isEmpty());

    card().clickSlot(kBacked);
    const QString shown = card().text("FormDisp");
    QVERIFY2(shown.startsWith(QStringLiteral("Horse #%1. %2: ").arg(kBacked).arg(name)), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("FormGuide: ") + form), qPrintable(shown));
    QCOMPARE(card().text("ThisHorse"), QStringLiteral("%1. %2").arg(kBacked).arg(name));
    QCOMPARE(card().text("HorseToBack"), QStringLiteral(" %1").arg(kBacked));
}

void TestEvening::eachWayBetIsSentAndAcknowledged()
{
    const QMap<int, QString> race1 = getFirstCard();
    addEachWayBet();
    const QString win = QStringLiteral("Bet %1 on %2 Win").arg(kStake).arg(kBacked);
    const QString place = QStringLiteral("Bet %1 on %2 Place").arg(kStake).arg(kBacked);
    QCOMPARE(card().betLines(), QStringList({place, win}));
    QCOMPARE(card().text("TotalBet"), QStringLiteral(" %1").arg(2 * kStake));

    card().click("SendBet");
    QVERIFY(!fixture_->window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent")));
    QVERIFY(!chatText().contains(QStringLiteral("Booked"))); // not fetched yet

    card().getRunners();
    const QString afterSend = chatText();
    const QString name = race1.value(kBacked);
    const qsizetype closed = afterSend.indexOf(QStringLiteral("\r\nTote: Betting is now closed."));
    QVERIFY(closed > 0);
    for (const QString &bet : {place, win}) {
        const QString ack = QStringLiteral("\r\nESP from Tote: Thank you! Booked %1 (%2T), %3, now ")
                                .arg(bet).arg(kStake).arg(name);
        const qsizetype at = afterSend.indexOf(ack);
        QVERIFY2(at >= 0 && at < closed, qPrintable(ack));
    }
    // The card still shows the race run, not the next one.
    QCOMPARE(captions(), captionsFor(race1));
}

// The host's payout follows from the result line, the starting price and
// the rules: a win pays the odds and the stake, a place (first three in a
// horse race) a quarter of the odds, rounded down, and the stake.
void TestEvening::payoutAgreesWithResultAndPrice()
{
    const QString name = getFirstCard().value(kBacked);
    QVERIFY(!name.isEmpty());
    addEachWayBet();
    card().click("SendBet");
    card().getRunners(); // the race is run and the bets settled
    const QString chat = chatText();
    const QString result = lineWith(chat, QStringLiteral("Tote: Result of race 1: "));
    const QRegularExpression podium(QStringLiteral("1st #(\\d+) [^,]+, 2nd #(\\d+) [^,]+, 3rd #(\\d+) .+\\. Places paid to 3rd\\.$"));
    const auto p = podium.match(result);
    QVERIFY2(p.hasMatch(), qPrintable(result));
    const QList<int> firstThree{p.captured(1).toInt(), p.captured(2).toInt(), p.captured(3).toInt()};
    const int position = int(firstThree.indexOf(kBacked)) + 1; // 0: out of the places

    const QRegularExpression price(QStringLiteral("^Tote: (?:Starting p|P)rices: .*#%1 [^,]+ (\\d+):1(,|\r)").arg(kBacked),
                                   QRegularExpression::MultilineOption);
    const auto sp = price.match(chat);
    QVERIFY(sp.hasMatch());
    const qint64 odds = sp.captured(1).toLongLong();

    const qint64 winBack = position == 1 ? kStake * odds + kStake : 0;
    const qint64 placeBack = position >= 1 ? kStake * odds / 4 + kStake : 0;
    auto settled = [&](const char *type, qint64 back) {
        const QString head = QStringLiteral("ESP from Tote: Bet %1 on %2 %3: %4 came ").arg(kStake).arg(kBacked).arg(
            QLatin1String(type), name);
        const QString line = lineWith(chat, head);
        QVERIFY2(!line.isEmpty(), qPrintable(head));
        if (back > 0)
            QVERIFY2(line.endsWith(QStringLiteral(" at %1:1. You collect %2T!").arg(odds).arg(back)), qPrintable(line));
        else
            QVERIFY2(line.endsWith(QStringLiteral(". No luck this time.")), qPrintable(line));
    };
    settled("Place", placeBack);
    settled("Win", winBack);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lineWith(chat, QStringLiteral("ESP from Tote: Race 1: ")),
             QStringLiteral("ESP from Tote: Race 1: you staked %1T and collect %2T.")
                 .arg(2 * kStake)
                 .arg(winBack + placeBack));
    QVERIFY2(position == 1, "the seed no longer makes runner 3 the winner; choose another for kSeed above");
}

void TestEvening::nextRaceIsGreyhounds()
{
    card().getRunners(); // the first race's card
    card().getRunners(); // its race and payout
    card().getRunners(); // the next race's card
    const QString chat = chatText();
    const qsizetype race2 = chat.indexOf(QStringLiteral("Tote: Race 2: "));
    QVERIFY(race2 > 0);
    QVERIFY(lineWith(chat, QStringLiteral("Tote: Race 2: ")).endsWith(QStringLiteral("greyhounds going to post.")));
    const QMap<int, QString> dogs = runnersListed(chat, QStringLiteral("Runner"), race2);
    QVERIFY(dogs.size() >= 6);
    QVERIFY(runnersListed(chat, QStringLiteral("Horse"), race2).isEmpty());
    QCOMPARE(captions(), captionsFor(dogs));
}

QTEST_MAIN(TestEvening)
#include "tst_evening.moc"
