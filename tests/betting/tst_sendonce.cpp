// Every bet reaches the host once: "Send" after a send sends only what has
// not gone, asks before sending again what went or may have gone, and each
// try that ended is appended to the record of bets. Played over the
// recording link library, as a player plays it.
#include <QTest>

#include "betting/BetPanel.h"
#include "betting/BetRecord.h"
#include "support/SentLines.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace card;
using card::test::RecordingLink;

namespace {

// A bound of 0.3 s, waited out only by a bet held busy; the progress
// window, with its Cancel, shows after 50 ms.
constexpr SendPatience kPatience{2, 20, 300, 50};

const QStringList kBets{"Bet 10 on 1 Win", "Bet 20 on 2 Win", "Bet 30 on 3 Win"};

// The record's lines without their time, after checking its form.
QStringList recordLines(const QDir &folder)
{
    QFile file(folder.filePath(QString::fromLatin1(kBetRecordFile)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Each line ends as the system ends lines, so Notepad shows it whole.
#ifdef Q_OS_WIN
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.isEmpty() && !text.endsWith(lineEnd))
        return {QStringLiteral("the last line has no line end")};
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\t"));
    for (const QString &line : text.split(lineEnd, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = time.match(line);
        lines << (match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("no time: ") + line);
    }
    return lines;
}

QStringList recorded(const QStringList &lines, const QString &outcome)
{
    QStringList out;
    for (const QString &line : lines)
        out << QStringLiteral("Tote\t%1\t%2").arg(line, outcome);
    return out;
}

} // namespace

class TestSendOnce : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void sendAgain_data();
    void sendAgain();
    void recordThatCannotBeWritten();
    void anotherHost_data();
    void anotherHost();
    void newStakeOverABetBeingSent();

private:
    void open();
    const test::WindowDriver &driver() const { return fixture_->driver(); }
    QMessageBox *box(const char *name) const
    {
        return fixture_->window().findChild<QMessageBox *>(QString::fromLatin1(name));
    }
    void addBets();
    // What each line's accessible description says became of it, up to the
    // first word after the state.
    QStringList heardStates() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::WindowFixture> fixture_;
};

void TestSendOnce::cleanup()
{
    fixture_.reset();
    dir_.reset();
}

void TestSendOnce::open()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fixture_ = std::make_unique<test::WindowFixture>(QDir(dir_->path()), kPatience);
    QVERIFY(fixture_->showActive());
}

void TestSendOnce::addBets()
{
    driver().enter("HostName", QStringLiteral("Tote"));
    for (int runner : {1, 2, 3})
        driver().addBet(QString::number(10 * runner), QString::number(runner), QStringLiteral("Win"));
    QCOMPARE(driver().betLines(), kBets);
}

QStringList TestSendOnce::heardStates() const
{
    QStringList states;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(driver().betList());
    for (int i = 0; list && i < list->childCount(); ++i) {
        const QString said = list->child(i)->text(QAccessible::Description);
        static const QRegularExpression state(QStringLiteral("^(waiting|sent|unanswered|not sent)\\b"));
        states << state.match(said).captured(1);
    }
    return states;
}

void TestSendOnce::sendAgain_data()
{
    QTest::addColumn<QString>("first");        // how the first send goes
    QTest::addColumn<QString>("then");         // "send", or "replace": a new stake for runner 2, then Send
    QTest::addColumn<QString>("question");     // the question Send asks; empty: none
    QTest::addColumn<QString>("named");        // a line the question must name
    QTest::addColumn<QString>("answer");       // "No" by Return, "Yes" by a click
    QTest::addColumn<QStringList>("wentAgain"); // what the second Send handed the host
    QTest::addColumn<QStringList>("states");   // each line's state at the end
    QTest::addColumn<QStringList>("record");   // the record's lines, without the time

    const QStringList threeSent = recorded(kBets, QStringLiteral("sent"));
    QTest::newRow("all sent, No: nothing goes")
        << "all" << "send" << "SendAgain" << kBets[2] << "No" << QStringList()
        << QStringList{"sent", "sent", "sent"} << threeSent;
    QTest::newRow("all sent, Yes: all go again")
        << "all" << "send" << "SendAgain" << kBets[2] << "Yes" << kBets << QStringList{"sent", "sent", "sent"}
        << threeSent + threeSent;
    QTest::newRow("the last busy until the patience ended: only it goes")
        << "last busy" << "send" << "" << "" << "" << QStringList(kBets.mid(2)) << QStringList{"sent", "sent", "sent"}
        << recorded(kBets.mid(0, 2), "sent") + recorded(kBets.mid(2), "not sent") + recorded(kBets.mid(2), "sent");
    QTest::newRow("the last unanswered, No: nothing goes")
        << "last unanswered" << "send" << "SendUnanswered" << kBets[2] << "No" << QStringList()
        << QStringList{"sent", "sent", "unanswered"}
        << recorded(kBets.mid(0, 2), "sent") + recorded(kBets.mid(2), "unanswered");
    QTest::newRow("the last unanswered, Yes: only it goes")
        << "last unanswered" << "send" << "SendUnanswered" << kBets[2] << "Yes" << QStringList(kBets.mid(2))
        << QStringList{"sent", "sent", "sent"}
        << recorded(kBets.mid(0, 2), "sent") + recorded(kBets.mid(2), "unanswered") + recorded(kBets.mid(2), "sent");
    QTest::newRow("cancelled after the first: the rest go")
        << "cancel" << "send" << "" << "" << "" << QStringList(kBets.mid(1)) << QStringList{"sent", "sent", "sent"}
        << recorded(kBets.mid(0, 1), "sent") + recorded(kBets.mid(1), "not sent") + recorded(kBets.mid(1), "sent");
    QTest::newRow("a new stake over a sent line: only the new line goes")
        << "all" << "replace" << "" << "" << "" << QStringList{"Bet 25 on 2 Win"}
        << QStringList{"sent", "sent", "sent"} << threeSent + recorded({"Bet 25 on 2 Win"}, "sent");
}

void TestSendOnce::sendAgain()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, question);
    QFETCH(QString, named);
    QFETCH(QString, answer);
    QFETCH(QStringList, wentAgain);
    QFETCH(QStringList, states);
    QFETCH(QStringList, record);

    open();
    RecordingLink &link = fixture_->link();
    addBets();
    bool secondSend = false;
    link.onCommunicate = [&](char *, char *text) {
        const QString bet = QString::fromLatin1(text);
        const char *status = "0";
        if (!secondSend) {
            if (first == QLatin1String("last busy") && bet == kBets[2])
                status = "6";
            else if (first == QLatin1String("cancel") && bet != kBets[0])
                status = "6"; // until the player cancels
            else if (first == QLatin1String("last unanswered") && bet == kBets[2])
                return; // no word
        }
        link.status(status);
    };
    driver().click("SendBet");
    if (first == QLatin1String("cancel")) {
        QTRY_VERIFY(fixture_->window().findChild<QProgressDialog *>());
        auto *cancel = fixture_->window().findChild<QProgressDialog *>()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    QVERIFY(driver().waitForSendToEnd());
    if (QMessageBox *report = box("BetsNotSent"))
        report->close();

    secondSend = true;
    const qsizetype before = link.sent.size();
    if (then == QLatin1String("replace")) {
        driver().addBet(QStringLiteral("25"), QStringLiteral("2"), QStringLiteral("Win"));
        QVERIFY(box("EarlierBetHeld"));
        QVERIFY2(box("EarlierBetHeld")->text().contains(kBets[1]), qPrintable(box("EarlierBetHeld")->text()));
        QCOMPARE(heardStates(), (QStringList{"sent", "waiting", "sent"}));
        box("EarlierBetHeld")->close();
    }
    driver().click("SendBet");
    if (question.isEmpty()) {
        QVERIFY(!box("SendAgain") && !box("SendUnanswered"));
    } else {
        QMessageBox *asked = box(qPrintable(question));
        QVERIFY(asked);
        QTRY_VERIFY(asked->isVisible());
        QVERIFY2(asked->text().contains(named) && asked->text().contains(QLatin1String("Tote")),
                 qPrintable(asked->text()));
        QCOMPARE(link.sent.size(), before); // nothing goes before the answer
        if (answer == QLatin1String("No"))
            QTest::keyClick(asked, Qt::Key_Return); // No is the default
        else
            QTest::mouseClick(asked->button(QMessageBox::Yes), Qt::LeftButton);
    }
    QVERIFY(driver().waitForSendToEnd());
    QCOMPARE(test::collapseRepeats(link.sentTexts().mid(before)), wentAgain);
    QCOMPARE(heardStates(), states);
    QCOMPARE(recordLines(QDir(dir_->path())), record);
}

void TestSendOnce::recordThatCannotBeWritten()
{
    // A folder where the file should be: no one can append to it.
    open();
    QVERIFY(QDir(dir_->path()).mkdir(QString::fromLatin1(kBetRecordFile)));
    RecordingLink &link = fixture_->link();
    link.onCommunicate = [&](char *, char *) { link.status("0"); };
    addBets();
    driver().click("SendBet");
    QVERIFY(driver().waitForSendToEnd());
    QCOMPARE(link.sentTexts(), kBets); // sending went on
    QMessageBox *told = box("BetRecordFailed");
    QVERIFY(told);
    QVERIFY2(told->text().contains(QLatin1String(kBetRecordFile)), qPrintable(told->text()));
    told->close();
    QTRY_VERIFY(!box("BetRecordFailed"));

    // Once a start: the next send goes untold.
    driver().addBet(QStringLiteral("40"), QStringLiteral("4"), QStringLiteral("Win"));
    driver().click("SendBet");
    QVERIFY(driver().waitForSendToEnd());
    QCOMPARE(link.sentTexts().last(), QStringLiteral("Bet 40 on 4 Win"));
    QTest::qWait(50);
    QVERIFY(!box("BetRecordFailed"));
    // What the host was sent is still told where the total is.
    QCOMPARE(QAccessible::queryAccessibleInterface(driver().control("TotalBet"))->text(QAccessible::Name),
             QStringLiteral("Total Bet: 100. Sent to the host since the card started: 100"));
}

void TestSendOnce::anotherHost_data()
{
    QTest::addColumn<QString>("madeFor"); // the host field's text while adding
    QTest::addColumn<QString>("answer");  // to the question; empty: none asked
    QTest::addColumn<QStringList>("went"); // "name|text" as the host got them
    QTest::addColumn<QStringList>("record");

    // Bet 20 on 2 Win is made for Bob in every row.
    const QStringList both{"Bob|" + kBets[0], "Bob|" + kBets[1]};
    const QStringList bothRecorded{"Bob\t" + kBets[0] + "\tstatus 7", "Bob\t" + kBets[1] + "\tstatus 7"};
    QTest::newRow("made for Tote, sent to Bob, No by Return: only Bob's goes")
        << "Tote" << "No" << QStringList(both.mid(1)) << QStringList(bothRecorded.mid(1));
    QTest::newRow("made for Tote, sent to Bob, Yes: both go to Bob, their status recorded")
        << "Tote" << "Yes" << both << bothRecorded;
    QTest::newRow("made with no host known: goes to Bob unasked") << "" << "" << both << bothRecorded;
}

// Another player may take the host's name field's place between adding a
// bet and sending it: the bet goes to another host only on the player's word.
void TestSendOnce::anotherHost()
{
    QFETCH(QString, madeFor);
    QFETCH(QString, answer);
    QFETCH(QStringList, went);
    QFETCH(QStringList, record);

    open();
    RecordingLink &link = fixture_->link();
    link.thenStatus = "7"; // not busy, and not clean either
    driver().enter("HostName", madeFor);
    driver().addBet(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("Win"));
    driver().enter("HostName", QStringLiteral("Bob"));
    driver().addBet(QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("Win"));
    driver().click("SendBet");
    if (!answer.isEmpty()) {
        QMessageBox *asked = box("SendToOtherHost");
        QVERIFY(asked);
        QTRY_VERIFY(asked->isVisible());
        QCOMPARE(asked->windowModality(), Qt::WindowModal);
        QVERIFY2(asked->text().contains(QLatin1String("Tote")) && asked->text().contains(QLatin1String("Bob"))
                     && asked->text().contains(kBets[0]) && !asked->text().contains(kBets[1]),
                 qPrintable(asked->text()));
        QVERIFY(link.sent.isEmpty()); // nothing goes before the answer
        if (answer == QLatin1String("No"))
            QTest::keyClick(asked, Qt::Key_Return); // No is the default
        else
            QTest::mouseClick(asked->button(QMessageBox::Yes), Qt::LeftButton);
    }
    QVERIFY(!box("SendToOtherHost") || !box("SendToOtherHost")->isVisible());
    QVERIFY(driver().waitForSendToEnd());
    QStringList got;
    for (const auto &m : std::as_const(link.sent))
        got << QString::fromLatin1(m.name + '|' + m.text);
    QCOMPARE(got, went);
    QCOMPARE(recordLines(QDir(dir_->path())), record);

    // Sent to Bob, it is Bob's: the next Send to him asks only whether to
    // send it again.
    if (went.size() == 2) { // both went
        driver().click("SendBet");
        QTRY_VERIFY(box("SendAgain") && box("SendAgain")->isVisible());
        QVERIFY(!box("SendToOtherHost") || !box("SendToOtherHost")->isVisible());
    }
}

// A new stake over a bet the host is being sent is told as held, as one
// over a bet that went; and the card tells when the send begins and ends.
void TestSendOnce::newStakeOverABetBeingSent()
{
    open();
    RecordingLink &link = fixture_->link();
    auto *panel = fixture_->window().findChild<BetPanel *>();
    QVERIFY(panel);
    QSignalSpy sending(panel, &BetPanel::sendingChanged);
    bool busy = true;
    link.onCommunicate = [&](char *, char *) { link.status(busy ? "6" : "0"); };
    addBets();
    driver().click("SendBet");
    QCOMPARE(sending.size(), 1);
    QCOMPARE(sending[0].at(0).toBool(), true);
    driver().addBet(QStringLiteral("15"), QStringLiteral("1"), QStringLiteral("Win"));
    QMessageBox *held = box("EarlierBetHeld");
    QVERIFY(held);
    QVERIFY2(held->text().contains(kBets[0]), qPrintable(held->text()));
    held->close();
    busy = false;
    QVERIFY(driver().waitForSendToEnd());
    QCOMPARE(sending.size(), 2);
    QCOMPARE(sending[1].at(0).toBool(), false);
    QCOMPARE(recordLines(QDir(dir_->path())), recorded(kBets, QStringLiteral("sent")));
}

QTEST_MAIN(TestSendOnce)
#include "tst_sendonce.moc"
