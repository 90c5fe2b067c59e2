/*
 * Checks the rules that turn the text of the stake field into a whole amount from 0 to 999999, and
 * the quick stakes that add to it. Both are plain functions from text to text, so the tables need
 * no window. Each test also feeds its result back through amountRule(), which must leave it as it
 * is.
 */
#include <QTest>

#include "betting/BetEntry.h"

using namespace card;

class TestBetEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountRule_data();
    void amountRule();
    void quickStake_data();
    void quickStake();
};

void TestBetEntry::amountRule_data()
{
    QTest::addColumn<QString>("typed");
    // This differs from the settled text only where the number cannot be read: the field is first
    // emptied, and the empty text then becomes "0".
    QTest::addColumn<QString>("rewrite"); // what the rule sets first
    QTest::addColumn<QString>("shown");   // once the field has settled

    QTest::newRow("whole number kept") << "250" << "250" << "250";
    QTest::newRow("fraction dropped") << "12.7" << "12" << "12";
    QTest::newRow("fraction under one") << "0.5" << "0" << "0";
    QTest::newRow("negative is zero") << "-5" << "0" << "0";
    QTest::newRow("negative fraction is zero") << "-0.5" << "0" << "0";
    QTest::newRow("minus zero") << "-0" << "0" << "0";
    QTest::newRow("seven digits capped") << "1234567" << "999999" << "999999";
    QTest::newRow("twenty digits capped") << "99999999999999999999" << "999999" << "999999";
    QTest::newRow("just under the cap") << "999999.9" << "999999" << "999999";
    QTest::newRow("inner space skipped") << "1 000" << "1000" << "1000";
    QTest::newRow("leading zeros") << "007" << "7" << "7";
    QTest::newRow("trailing letters") << "12abc" << "12" << "12";
    QTest::newRow("exponent") << "1E5" << "100000" << "100000";
    // Text starting with &H is read in base 16, so 10 means 16.
    QTest::newRow("hexadecimal") << "&H10" << "16" << "16";
    QTest::newRow("tiny exponent") << "1E-400" << "0" << "0";
    QTest::newRow("letters") << "abc" << "0" << "0";
    QTest::newRow("last digit deleted") << "" << "0" << "0";
    QTest::newRow("too large to read") << "1E400" << "" << "0";
    QTest::newRow("too negative to read") << "-1E400" << "" << "0";
}

void TestBetEntry::amountRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, rewrite);
    QFETCH(QString, shown);

    // The test slot has the same name and would hide the function, hence the card:: in front.
    QCOMPARE(card::amountRule(typed), rewrite);
    QCOMPARE(settledAmount(typed), shown);
    // The window relies on this: setting the settled text raises a change
    // that sets nothing more.
    QCOMPARE(card::amountRule(shown), shown);
}

void TestBetEntry::quickStake_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("button"); // a Qt::MouseButton; Qt 5 has no metatype for it
    QTest::addColumn<QString>("shown");

    // On an empty field the first press only brings up the 0. Adding starts with the next one.
    QTest::newRow("first press on empty") << "" << int(Qt::LeftButton) << "0";
    QTest::newRow("right press on empty") << "" << int(Qt::RightButton) << "0";
    QTest::newRow("left adds 10") << "0" << int(Qt::LeftButton) << "10";
    QTest::newRow("right adds 50") << "20" << int(Qt::RightButton) << "70";
    QTest::newRow("middle adds 100") << "20" << int(Qt::MiddleButton) << "120";
    QTest::newRow("other button adds 10") << "20" << int(Qt::BackButton) << "30";
    // 999949 + 50 is 999999 exactly. In the next row 999960 + 50 would be 1000010 and is cut back.
    QTest::newRow("reaches the cap exactly") << "999949" << int(Qt::RightButton) << "999999";
    QTest::newRow("right within 50 of the cap") << "999960" << int(Qt::RightButton) << "999999";
    QTest::newRow("left at the cap") << "999999" << int(Qt::LeftButton) << "999999";
    QTest::newRow("middle at the cap") << "999999" << int(Qt::MiddleButton) << "999999";
    // The field only ever holds settled text, but the press does what the
    // rule would have made of any other.
    QTest::newRow("sum still below zero") << "-1000000" << int(Qt::LeftButton) << "0";
    // 12.5 + 10 is 22.5, and the fraction is dropped from the sum.
    QTest::newRow("fraction in the field") << "12.5" << int(Qt::LeftButton) << "22";
    QTest::newRow("unreadable field") << "1E400" << int(Qt::LeftButton) << "0";
}

void TestBetEntry::quickStake()
{
    QFETCH(QString, field);
    QFETCH(int, button);
    QFETCH(QString, shown);

    // The button travels through the table as an int and is turned back here.
    const QString set = card::quickStake(field, Qt::MouseButton(button));
    QCOMPARE(set, shown);
    QCOMPARE(card::amountRule(set), set);
}

QTEST_GUILESS_MAIN(TestBetEntry)
#include "tst_betentry.moc"
