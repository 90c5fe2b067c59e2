/*
 * Checks the fixed marker texts and how the host's name is taken from the chat line that holds
 * one. Each row's lines are joined with CR LF, turned into Windows-1252 bytes and given to
 * detectHost as a ChatSnapshot. The name is what stands before the marker, less two characters for
 * the colon and space, then trimmed. Banner and ready lines outrank an experts line, even a later
 * one.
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
};

void TestHostDetection::markers()
{
    const QString banner = hostBannerMarker();
    // Counted in characters: the no-break spaces and the inverted exclamation mark are one each,
    // though UTF-8 needs two bytes for them.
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
    // The ready marker begins with a space of its own. Only "Tote:" stands before it here, so
    // taking off two characters costs the name its last letter.
    QTest::newRow("ready line, one space takes the marker's own")
        << QStringList{"Tote:" + ready} << "Tot";
    QTest::newRow("banner line") << QStringList{"Tote: " + banner} << "Tote";
    QTest::newRow("banner decides over a later experts line")
        << QStringList{"Tote: " + banner, "Ann: " + experts} << "Tote";
    QTest::newRow("ready decides over a later experts line")
        << QStringList{"Tote: " + ready, "Ann: " + experts} << "Tote";
    QTest::newRow("last ready line wins") << QStringList{"Ann: " + ready, "Tote: " + ready} << "Tote";
    QTest::newRow("marker pasted mid-line takes all before it")
        << QStringList{"Tote: " + experts, "Bob:see " + experts + " there"} << "Bob:se";
    // Neither later line counts, since more than a speaker's name precedes the marker; the earlier
    // host line stands.
    QTest::newRow("a player quoting the host names no one")
        << QStringList{"Tote: " + ready, "Bob: Tote said" + ready, "Ann: Tote: " + ready + "at last"} << "Tote";
    QTest::newRow("a player quoting the host, and no host line") << QStringList{"Ann: Tote: " + ready} << "Old";
    QTest::newRow("speaker's name trimmed") << QStringList{"  Dog Star : " + experts} << "Dog Star";
    // Two characters before the marker leave an empty name, which still replaces the old one. With
    // fewer than two, as in the next rows, there is no result.
    QTest::newRow("marker at third character gives empty name") << QStringList{"T:" + experts} << "";
    QTest::newRow("marker at first character sets nothing") << QStringList{experts} << "Old";
    QTest::newRow("marker at second character sets nothing") << QStringList{":" + experts} << "Old";
    // The banner has no speaker before it, so the search falls back to the ready line.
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

QTEST_GUILESS_MAIN(TestHostDetection)
#include "tst_hostdetection.moc"
