/*
 * Checks how the host's name is read out of chat text, and when a single line counts as another
 * speaker offering to host. Both table tests build their lines around three marker strings, whose
 * exact spelling has a test of its own, because the name is cut by counting back from where a
 * marker begins. Detection takes a whole chat and may leave the name unset, while the offer check
 * takes one line together with the current host's name.
 */
#include <QTest>

#include "race/ChatSnapshot.h"
#include "text/Cp1252.h"
#include "race/HostDetection.h"
#include "race/Markers.h"

using namespace card;

class TestHostDetection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markers();
    void detectHost_data();
    void detectHost();
    void offerIn_data();
    void offerIn();
};

void TestHostDetection::markers()
{
    const QString banner = hostBannerMarker();
    // The length is 3 + 1 + 15 + 1 + 3 characters. The spaces next to the yen signs are no-break
    // spaces, written as escapes below because on screen they look like plain ones.
    QCOMPARE(banner.size(), qsizetype(23));
    QCOMPARE(banner, QString::fromUtf8("¥¥¥\u00a0Corvenna Rac¡ng\u00a0¥¥¥"));
    QCOMPARE(expertsMarker(),
             QString::fromUtf8("Here ¡s what our experts have to say about the runners ¡n th¡s race."));
    QCOMPARE(readyMarker(), QStringLiteral(" *** I am now ready to accept your bets *** "));
}

void TestHostDetection::detectHost_data()
{
    const QString experts = expertsMarker(), ready = readyMarker(), banner = hostBannerMarker();
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QString>("expected"); // the field held "Old" before
    QTest::newRow("experts line") << QStringList{"Tote: " + experts} << "Tote";
    QTest::newRow("ready line, two spaces") << QStringList{"Tote: " + ready} << "Tote";
    // The ready marker begins with a space of its own, and the two characters before a marker are
    // dropped as colon and space. Here the marker starts at index 5, so 3 characters remain:
    // "Tot".
    QTest::newRow("ready line, one space takes the marker's own")
        << QStringList{"Tote:" + ready} << "Tot";
    QTest::newRow("banner line") << QStringList{"Tote: " + banner} << "Tote";
    QTest::newRow("banner decides over a later experts line")
        << QStringList{"Tote: " + banner, "Ann: " + experts} << "Tote";
    QTest::newRow("ready decides over a later experts line")
        << QStringList{"Tote: " + ready, "Ann: " + experts} << "Tote";
    QTest::newRow("last ready line wins") << QStringList{"Ann: " + ready, "Tote: " + ready} << "Tote";
    // The later experts line decides, and its marker starts at index 8, which leaves the first 6
    // characters.
    QTest::newRow("marker pasted mid-line takes all before it")
        << QStringList{"Tote: " + experts, "Bob:see " + experts + " there"} << "Bob:se";
    // Text before the marker that still holds a colon followed by a space names no one. "Bob:see"
    // in the row above has no space after its colon, so it does give a name.
    QTest::newRow("a player quoting the host names no one")
        << QStringList{"Tote: " + ready, "Bob: Tote said" + ready, "Ann: Tote: " + ready + "at last"} << "Tote";
    QTest::newRow("a player quoting the host, and no host line") << QStringList{"Ann: Tote: " + ready} << "Old";
    QTest::newRow("speaker's name trimmed") << QStringList{"  Dog Star : " + experts} << "Dog Star";
    // Index 2 is the lowest that yields a name, of length 0. At index 0 or 1 there are not two
    // characters to drop, so the field is kept.
    QTest::newRow("marker at third character gives empty name") << QStringList{"T:" + experts} << "";
    QTest::newRow("marker at first character sets nothing") << QStringList{experts} << "Old";
    QTest::newRow("marker at second character sets nothing") << QStringList{":" + experts} << "Old";
    QTest::newRow("unusable banner leaves the ready speaker")
        << QStringList{"Tote: " + ready, banner} << "Tote";
    QTest::newRow("no marker keeps the field") << QStringList{"Ann: hello Tote"} << "Old";
    QTest::newRow("empty chat keeps the field") << QStringList{} << "Old";
}

void TestHostDetection::detectHost()
{
    QFETCH(QStringList, chat);
    QFETCH(QString, expected);
    // nullopt: the field keeps what it held. An empty name is a name.
    const std::optional<QString> hostName = card::detectHost(ChatSnapshot(toCp1252(chat.join("\r\n"))));
    QCOMPARE(hostName.value_or(QStringLiteral("Old")), expected);
}

void TestHostDetection::offerIn_data()
{
    const QString experts = expertsMarker(), ready = readyMarker(), banner = hostBannerMarker();
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("line");
    // The number is the marker's enum value: 0 banner, 1 ready line, 2 experts line. Reordering
    // that enum breaks these rows.
    QTest::addColumn<QString>("offer"); // "<speaker>|<marker>", empty for none
    QTest::newRow("another speaker's banner") << "Tote" << "Bob: " + banner << "Bob|0";
    QTest::newRow("another speaker's ready line") << "Tote" << "Bob: " + ready << "Bob|1";
    QTest::newRow("another speaker's experts line") << "Tote" << "Bob: " + experts << "Bob|2";
    QTest::newRow("the banner weighs over an experts line after it")
        << "Tote" << "Bob: " + banner + experts << "Bob|0";
    QTest::newRow("the host's own line") << "Tote" << "Tote: " + banner << "";
    // The same cut as in detection gives "Tot" here, which equals the host, so there is no offer.
    QTest::newRow("the host's one-space ready line, named as detection names it")
        << "Tot" << "Tote:" + ready << "";
    QTest::newRow("a speaker whose name begins with the host's") << "Tote" << "Totem: " + banner << "Totem|0";
    QTest::newRow("a player quoting the host") << "Tote" << "Ann: Tote: " + ready << "";
    // Detection accepts an empty name, but an offer needs a real one.
    QTest::newRow("a marker with an empty name") << "Tote" << ": " + banner << "";
    QTest::newRow("a marker with no room for a name") << "Tote" << banner << "";
    QTest::newRow("no marker") << "Tote" << "Bob: I am the host now" << "";
}

void TestHostDetection::offerIn()
{
    QFETCH(QString, host);
    QFETCH(QString, line);
    // The card:: prefix is needed here and in detectHost(), since the plain name would find the
    // test slot of the same name.
    const std::optional<HostOffer> offer = card::offerIn(line, host);
    // Stays a null string when there is no offer, which compares equal to the empty strings in the
    // table.
    QString made;
    if (offer) {
        QCOMPARE(offer->line, line);
        made = offer->speaker + u'|' + QString::number(int(offer->marker));
    }
    QTEST(made, "offer");
}

QTEST_GUILESS_MAIN(TestHostDetection)
#include "tst_hostdetection.moc"
