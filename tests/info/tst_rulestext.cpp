// The rules as a player reads them in the rules panel: one paragraph of
// whole sentences, with the host's own sentences in the host's order.
#include <QTest>

#include "info/HelpLayout.h"
#include "info/Maker.h"
#include "info/RulesText.h"

#include <QRegularExpression>

using namespace card;

class TestRulesText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneParagraphOfSentences();
    void hostSentencesInOrder();
    void termsAgreeWithTheHelp_data();
    void termsAgreeWithTheHelp();
};

void TestRulesText::oneParagraphOfSentences()
{
    const QString text = rulesText();
    for (const QChar breaker : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator),
                                QChar(QChar::ParagraphSeparator), QChar(u'\t')})
        QVERIFY2(!text.contains(breaker), qPrintable(QString::number(breaker.unicode(), 16)));

    QVERIFY2(text.startsWith(QLatin1String("Welcome to the racing track. ")), qPrintable(text.left(40)));
    QVERIFY2(text.endsWith(QLatin1String(" Click anywhere on this box to close")), qPrintable(text.right(40)));
    // No sentence runs into the next: the pieces join with a space between.
    const QRegularExpressionMatch glued = QRegularExpression(QStringLiteral("[a-z)][.!?']?[A-Z]|[0-9][.!?][A-Z]")).match(text);
    QVERIFY2(!glued.hasMatch(), qPrintable(glued.captured()));
    const QStringList pieces = rulesPieces();
    for (int i = 1; i < pieces.size(); ++i)
        QVERIFY2(pieces.at(i).startsWith(QLatin1Char(' ')), qPrintable(pieces.at(i)));
    QCOMPARE(text, pieces.join(QString()));
}

void TestRulesText::hostSentencesInOrder()
{
    // The host's own sentences, word for word (its spelling included), and
    // the figures the summarised rules must get right, in reading order.
    // The price example is one sentence over two pieces: it must read whole.
    const QStringList inOrder{
        "Welcome to the racing track.",
        " You can download the race card program from Corvenna's site at ",
        QString::fromLatin1(kMakerAddress),
        "'010231'",
        " So, if you back a horse that is currently 10:1 but its starting price is 5:1, your winnings will be "
        "based on the starting proce only, in this example 5:1.",
        " You have three betting options ... ",
        "800T",
        "quarter",
        "300T",
        " You can bet without having the race card program. Bets should be ESPed to me in the form 'Bet "
        "<amount> on <number> <bettype>'",
        " For example 'Bet 100 on 9 Win', 'Bet 50 on 12 Place' and so on.",
        " Good Luck! ",
        " Click anywhere on this box to close",
    };
    const QString text = rulesText();
    qsizetype from = 0;
    for (const QString &words : inOrder) {
        const qsizetype at = text.indexOf(words, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + words));
        from = at + words.size();
    }
}

void TestRulesText::termsAgreeWithTheHelp_data()
{
    QTest::addColumn<QString>("terms");
    QTest::newRow("starting price") << "the odds when betting closes";
    QTest::newRow("horse places") << "first, second or third";
    QTest::newRow("greyhound places") << "first or second in a greyhound race";
}

// A player reads the rules in the panel and again in the Help: both must
// state the same terms, in the same words.
void TestRulesText::termsAgreeWithTheHelp()
{
    QFETCH(QString, terms);
    QString help;
    for (const ControlRow &row : helpWindowControls())
        help += QString::fromUtf8(row.text) + u' ';
    QVERIFY2(rulesText().contains(terms), qPrintable(terms));
    QVERIFY2(help.contains(terms), qPrintable(terms));
}

QTEST_GUILESS_MAIN(TestRulesText)
#include "tst_rulestext.moc"
