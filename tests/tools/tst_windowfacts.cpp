// The window facts that the checks from outside find, measure, click and
// crop the window by (tools/window_facts.cpp, the file the build writes) hold
// for the real window: its caption, its inside, and for each control those
// checks use, the control's place, with the point they click, its centre,
// on that control and not under another.
#include <QTest>

#include "controls/Layout.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QHash>
#include <QRect>
#include <QTemporaryDir>

#include <memory>

using namespace card;
using card::test::WindowFixture;

namespace {

// NAME='value' lines as a shell reads them: the value's single-quoted
// parts, and quotes escaped between them. Comments and blank lines are
// skipped; anything else ends the run, since the scripts would misread it.
QHash<QString, QString> readFacts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the window facts %s", qPrintable(path));
    QHash<QString, QString> facts;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int equals = line.indexOf('=');
        QByteArray value;
        bool quoted = false;
        for (int i = equals + 1; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\'')
                quoted = !quoted;
            else if (quoted)
                value += c;
            else if (c == '\\' && i + 1 < line.size())
                value += line[++i];
            else
                qFatal("an unquoted character in the window facts: %s", line.constData());
        }
        if (equals <= 0 || quoted)
            qFatal("not a NAME='value' line in the window facts: %s", line.constData());
        facts.insert(QString::fromLatin1(line.left(equals)), QString::fromUtf8(value));
    }
    return facts;
}

// "WIDTH HEIGHT LEFT TOP", as the facts give a rectangle.
QRect rectFrom(const QString &fact)
{
    const QStringList numbers = fact.split(u' ');
    if (numbers.size() != 4)
        return {};
    return {numbers[2].toInt(), numbers[3].toInt(), numbers[0].toInt(), numbers[1].toInt()};
}

} // namespace

class TestWindowFacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void captionAndInside();
    void controlsLieWhereTheFactsSay_data();
    void controlsLieWhereTheFactsSay();

private:
    QTemporaryDir dir;
    QHash<QString, QString> facts;
    std::unique_ptr<WindowFixture> fixture; // one window, shown, for every check
};

void TestWindowFacts::initTestCase()
{
    QVERIFY(dir.isValid());
    facts = readFacts(QStringLiteral(CARD_WINDOW_FACTS));
    fixture = std::make_unique<WindowFixture>(dir.path());
    QVERIFY(fixture->showActive());
}

void TestWindowFacts::captionAndInside()
{
    const QWidget &window = fixture->window();
    QCOMPARE(facts.value(QStringLiteral("facts_caption")), window.windowTitle());
    const QStringList inside = facts.value(QStringLiteral("facts_inside")).split(u' ');
    QCOMPARE(inside, QStringList({QString::number(window.width()), QString::number(window.height())}));
    const QStringList twips = facts.value(QStringLiteral("facts_inside_twips")).split(u' ');
    QCOMPARE(twips.size(), 2);
    QCOMPARE(QStringList({QString::number(toPixels(twips[0].toInt())), QString::number(toPixels(twips[1].toInt()))}),
             inside);
}

void TestWindowFacts::controlsLieWhereTheFactsSay_data()
{
    QTest::addColumn<QString>("control"); // the objectName
    QTest::addColumn<QString>("fact");    // the name the scripts ask for
    const auto row = [](const char *control, const char *fact) {
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(fact);
    };
    row("GetRunners", "GetRunners");
    row("FollowListing", "FollowListing");
    row("Runner(0)", "Runner_0"); // the runners' header
    row("Runner(1)", "Runner_1");
    row("Runner(3)", "Runner_3");
    row("Runner(10)", "Runner_10");
    row("Runner(11)", "Runner_11");
    row("Runner(20)", "Runner_20");
    row("ThisHorse", "ThisHorse");
    row("FormDisp", "FormDisp");
    row("BetAmount", "BetAmount");
    row("SendBet", "SendBet");
    row("HostName", "HostName");
}

void TestWindowFacts::controlsLieWhereTheFactsSay()
{
    QFETCH(QString, control);
    QFETCH(QString, fact);
    QWidget &window = fixture->window();
    const QRect rect = rectFrom(facts.value(QStringLiteral("facts_rect_") + fact));
    QVERIFY2(rect.isValid(), qPrintable(fact));
    QCOMPARE(rect, fixture->driver().control(control)->geometry());
    // Where the scripts click: the centre as their centre_of works it out.
    const QPoint centre(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
    QWidget *hit = window.childAt(centre);
    while (hit && hit->parentWidget() != &window)
        hit = hit->parentWidget();
    QVERIFY(hit);
    QCOMPARE(hit->objectName(), control);
}

QTEST_MAIN(TestWindowFacts)
#include "tst_windowfacts.moc"
