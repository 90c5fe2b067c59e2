/*
 * Checks the text helpers in card: reading a number from the front of a text, writing one back,
 * cutting and searching strings, and converting to and from code page 1252. Number reading, number
 * writing and encoding are table-driven: Qt Test calls the slot with the _data suffix first, then
 * the slot itself once per row, which fetches its columns by name. The other two slots hold their
 * cases inline. No state is shared between the slots, so each can be run alone.
 */
#include <QTest>

#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <cmath>
#include <limits>

using namespace card;

class TestTextHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void value_data();
    void value();
    void numberText_data();
    void numberText();
    void findLeftMidTrim();
    void cp1252RoundTrip();
    void cp1252Encode_data();
    void cp1252Encode();
};

// A NaN expected value stands for "too large to read".
static const double kFails = std::numeric_limits<double>::quiet_NaN();

void TestTextHelpers::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "100" << 100.0;
    QTest::newRow("fraction") << "12.7" << 12.7;
    QTest::newRow("blanks inside") << "1 000" << 1000.0;
    QTest::newRow("tab and line feed skipped") << "\t1\n2" << 12.0;
    // Unlike the tab and line feed above, a carriage return ends the number, so the 2 is not read.
    QTest::newRow("carriage return stops") << "1\r2" << 1.0;
    QTest::newRow("leading space") << " 6" << 6.0;
    QTest::newRow("negative") << "-5" << -5.0;
    QTest::newRow("sign then blank") << "- 5" << -5.0;
    QTest::newRow("plus") << "+7" << 7.0;
    // Only one sign is accepted; the second leaves no number to read, which gives 0 and not a
    // failure.
    QTest::newRow("double sign") << "--5" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("trailing text") << "6 busy" << 6.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("exponent E") << "1E3" << 1000.0;
    QTest::newRow("exponent D") << "2D2" << 200.0;
    QTest::newRow("exponent lower case") << "1e-2" << 0.01;
    QTest::newRow("exponent without digits") << "5E" << 5.0;
    QTest::newRow("blank inside exponent") << "1 E 2" << 100.0;
    QTest::newRow("hex") << "&HFF" << 255.0;
    QTest::newRow("hex stops at non-digit") << "&H1G" << 1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    // 8 is no octal digit, so reading ends after the 1.
    QTest::newRow("octal stops at 8") << "&O18" << 1.0;
    QTest::newRow("ampersand alone") << "&12" << 0.0;
    QTest::newRow("hex 7FFFFFFF") << "&H7FFFFFFF" << 2147483647.0;
    QTest::newRow("overflow") << "1E400" << kFails;
    // 400 nines exceed the largest double, about 1.8E308, without any exponent.
    QTest::newRow("overflow by digits") << QString(400, u'9') << kFails;
    // 300 hex digits need 1200 bits, beyond the 1024 binary places a double can reach.
    QTest::newRow("huge hex") << "&H" + QString(300, u'F') << kFails;
    QTest::newRow("underflow reads as zero") << "1E-400" << 0.0;
    // A zero stays zero whatever its exponent, so this must not count as an overflow.
    QTest::newRow("zero with big exponent") << "0E999999" << 0.0;
    // 1E-4 times 1E306 is 1E302, still in range.
    QTest::newRow("small fraction, big exponent") << "0.0001E306" << 1e302;
}

void TestTextHelpers::value()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The card:: is needed: inside this class a bare value names the test slot.
    const std::optional<double> got = card::value(text);
    // NaN never equals itself, so the marker must be tested with isnan, not ==.
    if (std::isnan(expected)) {
        QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
    } else {
        QVERIFY(got.has_value());
        // QCOMPARE allows doubles a tiny relative difference, but against 0.0 only zero passes.
        QCOMPARE(*got, expected);
    }
}

void TestTextHelpers::numberText_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    // A number that is not negative keeps a blank in the sign's place; the status form drops it.
    QTest::newRow("whole") << 100.0 << " 100" << "100";
    QTest::newRow("zero") << 0.0 << " 0" << "0";
    QTest::newRow("negative zero") << -0.0 << " 0" << "0";
    QTest::newRow("negative") << -3.0 << "-3" << "-3";
    QTest::newRow("fraction") << 2.5 << " 2.5" << "2.5";
    QTest::newRow("status six point five") << 6.5 << " 6.5" << "6.5";
    QTest::newRow("large whole") << 999999.0 << " 999999" << "999999";
    QTest::newRow("beyond whole range") << 1e20 << " 1E+20" << "1E+20";
}

void TestTextHelpers::numberText()
{
    QFETCH(double, x);
    QFETCH(QString, number);
    QFETCH(QString, status);
    QCOMPARE(card::numberText(x), number);
    QCOMPARE(card::trimmedNumberText(x), status);
}

void TestTextHelpers::findLeftMidTrim()
{
    // Positions count from 1, so the # after "Horse " is at 7, and 0 means not found.
    QCOMPARE(card::find(u"Horse #10.", u"#1"), qsizetype(7));
    QCOMPARE(card::find(u"abc", u"B"), qsizetype(0)); // case matters
    QCOMPARE(card::find(u"abc", u""), qsizetype(1));
    QCOMPARE(card::find(u"", u"a"), qsizetype(0));
    QCOMPARE(card::left(u"Tote: x", 4), QStringLiteral("Tote"));
    QCOMPARE(card::left(u"ab", 5), QStringLiteral("ab"));
    // QString() equals any empty string, so null and empty results both pass.
    QCOMPARE(card::left(u"ab", 0), QString());
    QCOMPARE(card::mid(u": \u00a0Horse", 4), QStringLiteral("Horse"));
    QCOMPARE(card::mid(u"abc", 4), QString());
    QCOMPARE(card::mid(u"abc", 1), QStringLiteral("abc"));
    QCOMPARE(card::trim(u"  a b  "), QStringLiteral("a b"));
    // Only U+0020 is a space here: tabs and no-break spaces stay.
    QCOMPARE(card::trim(u"\t a\u00a0 "), QStringLiteral("\t a\u00a0"));
    QCOMPARE(card::trim(u"   "), QString());
}

void TestTextHelpers::cp1252RoundTrip()
{
    QByteArray all;
    // An int, since an 8-bit counter could never reach 256 and end the loop.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = card::fromCp1252(all);
    // One character per byte makes each index below the byte's own value.
    QCOMPARE(text.size(), qsizetype(256));
    QCOMPARE(card::toCp1252(text), all);
    // The markers' characters and the undefined bytes land where expected.
    QCOMPARE(text.at(0xA0), QChar(0x00A0));
    QCOMPARE(text.at(0xA5), QChar(0x00A5));
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    // These five keep their own number as code point, so that they survive the round trip.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(text.at(b), QChar(b));
}

void TestTextHelpers::cp1252Encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Bet 100 on 9 Win" << QByteArray("Bet 100 on 9 Win");
    QTest::newRow("euro and quotes") << QString::fromUtf8("€‘’") << QByteArray("\x80\x91\x92");
    QTest::newRow("outside the code page") << QString::fromUtf8("a☃b") << QByteArray("a?b");
    QTest::newRow("astral character is one ?") << QString::fromUtf8("x😀y") << QByteArray("x?y");
}

void TestTextHelpers::cp1252Encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(card::toCp1252(text), bytes);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
