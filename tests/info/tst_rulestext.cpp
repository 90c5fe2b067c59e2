#include <QTest>

#include "info/Maker.h"
#include "info/RulesText.h"

using namespace card;

class TestRulesText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void piecesJoinIntoOneParagraph();
    void pieceWording_data();
    void pieceWording();
};

void TestRulesText::piecesJoinIntoOneParagraph()
{
    const QStringList pieces = rulesPieces();
    QCOMPARE(pieces.size(), 25);
    for (qsizetype i = 1; i < pieces.size(); ++i)
        QVERIFY2(pieces.at(i).startsWith(QLatin1Char(' ')), qPrintable(QString::number(i + 1)));

    const QString text = rulesText();
    QCOMPARE(text, pieces.join(QString()));
    for (const QChar breaker : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator),
                                QChar(QChar::ParagraphSeparator), QChar(u'\t')})
        QVERIFY2(!text.contains(breaker), qPrintable(QString::number(breaker.unicode(), 16)));
}

enum class Match { Exact, StartsWith, EndsWith, Contains };
Q_DECLARE_METATYPE(Match)

void TestRulesText::pieceWording_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Match>("match");
    QTest::addColumn<QString>("words");

    // The host's own sentences, word for word (its spelling included).
    QTest::newRow("welcome") << 1 << Match::Exact << "Welcome to the racing track.";
    QTest::newRow("download") << 6 << Match::StartsWith
                              << " You can download the race card program from Corvenna's site at ";
    QTest::newRow("address") << 6 << Match::Contains << QString::fromLatin1(kMakerAddress);
    QTest::newRow("price example opens") << 13 << Match::EndsWith
                                         << " So, if you back a horse that is currently 10:1";
    QTest::newRow("price example closes")
        << 14 << Match::Exact
        << " but its starting price is 5:1, your winnings will be based on the starting proce only, in this "
           "example 5:1.";
    QTest::newRow("options") << 15 << Match::Exact << " You have three betting options ... ";
    QTest::newRow("bet by hand")
        << 21 << Match::Exact
        << " You can bet without having the race card program. Bets should be ESPed to me in the form 'Bet "
           "<amount> on <number> <bettype>'";
    QTest::newRow("bet examples") << 22 << Match::Exact
                                  << " For example 'Bet 100 on 9 Win', 'Bet 50 on 12 Place' and so on.";
    QTest::newRow("good luck") << 24 << Match::Exact << " Good Luck! ";
    QTest::newRow("closing hint") << 25 << Match::Exact << " Click anywhere on this box to close";

    // The figures the summarised pieces must get right.
    QTest::newRow("form reading") << 11 << Match::Contains << "'010231'";
    QTest::newRow("win example") << 17 << Match::Contains << "800T";
    QTest::newRow("place example") << 19 << Match::Contains << "300T";
    QTest::newRow("place pays a quarter") << 18 << Match::Contains << "quarter";
}

void TestRulesText::pieceWording()
{
    QFETCH(int, number);
    QFETCH(Match, match);
    QFETCH(QString, words);

    const QString piece = rulesPieces().at(number - 1);
    switch (match) {
    case Match::Exact:
        QCOMPARE(piece, words);
        break;
    case Match::StartsWith:
        QVERIFY2(piece.startsWith(words), qPrintable(piece));
        break;
    case Match::EndsWith:
        QVERIFY2(piece.endsWith(words), qPrintable(piece));
        break;
    case Match::Contains:
        QVERIFY2(piece.contains(words), qPrintable(piece));
        break;
    }
}

QTEST_GUILESS_MAIN(TestRulesText)
#include "tst_rulestext.moc"
