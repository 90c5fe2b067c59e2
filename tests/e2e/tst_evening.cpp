// One race of a practice evening, played through the main window over the
// practice link library, loaded by name as the program loads it. With pace 0
// each fetch shows one stage of the meeting: the card up to the ready call,
// then the rest of the race to the payout, then the next race's card.
//
// The steps run in the order they are declared, as one evening; each reads
// what the chat says rather than what the library holds.
#include <QTest>

#include "link/LoadedLinkLibrary.h"
#include "support/PracticeEnvironment.h"
#include "support/WindowFixture.h"
#include "text/Cp1252.h"

#include <QDir>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace card;

namespace {

// The seed (set in initTestCase) puts runner 3 first in race 1, so both
// legs of the each-way bet pay.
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
    void getRunnersFillsTheCard();
    void runnerShowsItsFormGuide();
    void eachWayBetIsSentAndAcknowledged();
    void payoutAgreesWithResultAndPrice();
    void nextRaceIsGreyhounds();
    void cleanupTestCase();

private:
    const test::WindowDriver &card() const { return fixture_->driver(); }
    QStringList captions() const;
    // The chat as the card last fetched it.
    QString chatText() const { return fromCp1252(fixture_->chatLink().rawChat()); }

    QTemporaryDir dir_;
    // Only these knobs: a developer's own stay out.
    test::PracticeEnvironment knobs_{{"WADAPI_PACE", "0"}, {"WADAPI_SEED", "5"}, {"WADAPI_ECHO", "0"}};
    std::unique_ptr<test::WindowFixture> fixture_;
    QMap<int, QString> race1_;
    QString afterSend_; // the chat of the first fetch after the bets went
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
    QVERIFY(QDir::setCurrent(dir_.path())); // temp.tmp and DazaRovu.ini land here

    auto practice = std::make_unique<LoadedLinkLibrary>(); // from beside the test, as the program finds it
    QVERIFY2(practice->available(), qPrintable(practice->errorString()));
    fixture_ = std::make_unique<test::WindowFixture>(std::move(practice));
    QVERIFY(fixture_->showActive()); // the bet is typed
}

void TestEvening::getRunnersFillsTheCard()
{
    QCOMPARE(card().text("HostName"), QString());
    card().getRunners();
    const QString chat = chatText();
    race1_ = runnersListed(chat, QStringLiteral("Horse"));
    QVERIFY2(race1_.size() >= 6, qPrintable(chat));
    QVERIFY(race1_.contains(kBacked));
    QVERIFY(chat.contains(QStringLiteral("Tote:  *** I am now ready to accept your bets *** ")));

    QCOMPARE(card().text("HostName"), QStringLiteral("Tote"));
    QCOMPARE(captions(), captionsFor(race1_));
    QCOMPARE(card().slot(0)->text(), QStringLiteral("Runners"));
}

void TestEvening::runnerShowsItsFormGuide()
{
    const QString name = race1_.value(kBacked);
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
    // The runner is in the runner field since its slot was clicked.
    card().enter("BetAmount", QString::number(kStake));
    card().enter("BetType", QStringLiteral("Each Way"));
    card().click("AddBets");
    const QString win = QStringLiteral("Bet %1 on %2 Win").arg(kStake).arg(kBacked);
    const QString place = QStringLiteral("Bet %1 on %2 Place").arg(kStake).arg(kBacked);
    QCOMPARE(card().betLines(), QStringList({place, win}));
    QCOMPARE(card().text("TotalBet"), QStringLiteral(" %1").arg(2 * kStake));

    card().click("SendBet");
    QVERIFY(!fixture_->window().findChild<QMessageBox *>(QStringLiteral("BetsNotSent")));
    QVERIFY(!chatText().contains(QStringLiteral("Booked"))); // not fetched yet

    card().getRunners();
    afterSend_ = chatText();
    const QString name = race1_.value(kBacked);
    const qsizetype closed = afterSend_.indexOf(QStringLiteral("\r\nTote: Betting is now closed."));
    QVERIFY(closed > 0);
    for (const QString &bet : {place, win}) {
        const QString ack = QStringLiteral("\r\nESP from Tote: Thank you! Booked %1 (%2T), %3, now ")
                                .arg(bet).arg(kStake).arg(name);
        const qsizetype at = afterSend_.indexOf(ack);
        QVERIFY2(at >= 0 && at < closed, qPrintable(ack));
    }
    // The card still shows the race run, not the next one.
    QCOMPARE(captions(), captionsFor(race1_));
}

// The host's payout follows from the result line, the starting price and
// the rules: a win pays the odds and the stake, a place (first three in a
// horse race) a quarter of the odds, rounded down, and the stake.
void TestEvening::payoutAgreesWithResultAndPrice()
{
    const QString chat = afterSend_;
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
    const QString name = race1_.value(kBacked);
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
    QVERIFY2(position == 1, "the seed no longer makes runner 3 the winner; choose another in CMakeLists.txt");
}

void TestEvening::nextRaceIsGreyhounds()
{
    card().getRunners();
    const QString chat = chatText();
    const qsizetype race2 = chat.indexOf(QStringLiteral("Tote: Race 2: "));
    QVERIFY(race2 > 0);
    QVERIFY(lineWith(chat, QStringLiteral("Tote: Race 2: ")).endsWith(QStringLiteral("greyhounds going to post.")));
    const QMap<int, QString> dogs = runnersListed(chat, QStringLiteral("Runner"), race2);
    QVERIFY(dogs.size() >= 6);
    QVERIFY(runnersListed(chat, QStringLiteral("Horse"), race2).isEmpty());
    QCOMPARE(captions(), captionsFor(dogs));
}

void TestEvening::cleanupTestCase()
{
    if (fixture_)
        fixture_->window().close(); // closes the link
    fixture_.reset();
}

QTEST_MAIN(TestEvening)
#include "tst_evening.moc"
