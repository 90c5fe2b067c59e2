// Following the host's listing over the practice library at its own pace,
// a line every second and a half: "Follow" on, one Get Runners click as the
// evening starts, and the card fills every runner of the first race by
// itself, then asks the library for no more chat once the host is ready.
#include <QTest>

#include "link/LoadedLinkLibrary.h"
#include "support/PracticeEnvironment.h"
#include "support/WindowFixture.h"
#include "text/Cp1252.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace card;

namespace {

// The practice library, with every chat request counted and the chat it
// delivered kept, through a text callback of the test's own.
class CountingLibrary : public LinkLibrary {
public:
    bool available() const override { return inner_.available(); }
    void initDDE(char *title, StatusCallback s, EventCallback e, TextCallback t) override
    {
        cardsText = t;
        inner_.initDDE(title, s, e, &CountingLibrary::keepText);
    }
    void registerTitle(char *title) override { inner_.registerTitle(title); }
    void getAllText(char *title) override
    {
        if (beforeRequest)
            beforeRequest();
        ++requests;
        inner_.getAllText(title);
        if (readyAt < 0 && hostReady(delivered))
            readyAt = requests;
    }
    void communicate(char *title, long mode, char *name, char *text) override
    {
        inner_.communicate(title, mode, name, text);
    }
    void unregisterTitle(char *title) override { inner_.unregisterTitle(title); }
    void kill() override { inner_.kill(); }

    int requests = 0;
    int readyAt = -1; // the request that first delivered the ready line
    std::function<void()> beforeRequest;
    static inline QByteArray delivered;
    static inline TextCallback cardsText = nullptr;

private:
    static void WADAPI_CALL keepText(const char *text)
    {
        delivered = text ? QByteArray(text) : QByteArray();
        cardsText(text);
    }
    // The ready line after the last experts line.
    static bool hostReady(const QByteArray &chat)
    {
        const qsizetype experts = chat.lastIndexOf("what our experts have to say about the runners");
        return experts >= 0 && chat.indexOf(" *** I am now ready to accept your bets *** ", experts) > experts;
    }

    LoadedLinkLibrary inner_; // from beside the test, as the program finds it
};

// The runners the host listed after its last experts line: number to name.
QMap<int, QString> runnersListed(const QString &chat)
{
    static const QRegularExpression line(QStringLiteral("^Tote: \u00A0(?:Horse|Runner) #(\\d+)\\. ([^:\r\n]+): "),
                                         QRegularExpression::MultilineOption);
    QMap<int, QString> runners;
    const qsizetype from = chat.lastIndexOf(QStringLiteral("what our experts have to say"));
    for (auto it = line.globalMatch(chat, std::max<qsizetype>(from, 0)); it.hasNext();) {
        const auto m = it.next();
        runners[m.captured(1).toInt()] = m.captured(2);
    }
    return runners;
}

} // namespace

class TestFollowEvening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneClickFollowsTheFirstRace();
};

void TestFollowEvening::oneClickFollowsTheFirstRace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    test::PracticeEnvironment knobs{{"WADAPI_PACE", "1.5"}, {"WADAPI_SEED", "5"}, {"WADAPI_ECHO", "0"}};
    auto counting = std::make_unique<CountingLibrary>();
    CountingLibrary &library = *counting;
    QVERIFY(library.available());
    test::WindowFixture fixture(dir.path(), std::move(counting));
    const test::WindowDriver &card = fixture.driver();
    QVERIFY(fixture.showActive());
    const auto filledSlots = [&card] {
        int filled = 0;
        for (int i = 1; i <= 20; ++i)
            filled += card.slot(i)->text().isEmpty() ? 0 : 1;
        return filled;
    };
    QList<int> filledBeforeEachRequest;
    library.beforeRequest = [&] { filledBeforeEachRequest << filledSlots(); };

    auto *follow = card.control<QCheckBox>("FollowListing");
    QTest::mouseClick(follow, Qt::LeftButton);
    card.getRunners();
    QCOMPARE(follow->text(), QStringLiteral("Following"));
    // The listing takes about a minute at this pace.
    QTRY_COMPARE_WITH_TIMEOUT(follow->text(), QStringLiteral("Follow"), 240000);

    const QMap<int, QString> listed = runnersListed(fromCp1252(CountingLibrary::delivered));
    QVERIFY2(library.readyAt > 1, qPrintable(QString::number(library.readyAt)));
    QVERIFY(listed.size() >= 6);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        QCOMPARE(card.slot(it.key())->text(), QStringLiteral("%1. %2").arg(it.key()).arg(it.value()));
    QCOMPARE(filledSlots(), int(listed.size()));
    QCOMPARE(card.text("HostName"), QStringLiteral("Tote"));
    // Filled as the host listed them, not all at one read.
    QVERIFY2(std::is_sorted(filledBeforeEachRequest.cbegin(), filledBeforeEachRequest.cend()),
             qPrintable(QString::number(filledBeforeEachRequest.size())));
    QVERIFY(QSet<int>(filledBeforeEachRequest.cbegin(), filledBeforeEachRequest.cend()).size() >= 4);
    // Nothing asked of the library once the ready line came.
    QTest::qWait(3 * kFollowPace.readEveryMs);
    QCOMPARE(library.requests, library.readyAt);
    QStringList filled;
    for (int count : std::as_const(filledBeforeEachRequest))
        filled << QString::number(count);
    qInfo("%d chat requests, the ready line delivered at request %d, none after it; runners filled before "
          "each request: %s", library.requests, library.readyAt, qPrintable(filled.join(u' ')));
    fixture.window().close();
}

QTEST_MAIN(TestFollowEvening)
#include "tst_followevening.moc"
