#include <QTest>

#include "controls/Layout.h"
#include "main_window/CardFolders.h"
#include "main_window/Preferences.h"
#include "info/CardPicture.h"
#include "info/HelpWindows.h"
#include "support/TestPaths.h"
#include "support/WindowChecks.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace card;
using card::test::RecordingLink;
using card::test::WindowFixture;

namespace {

// Whether the window stays above others, as the window system has it. On
// Windows the card calls SetWindowPos, which only the native window keeps.
bool staysOnTop(QWidget &w)
{
#ifdef Q_OS_WIN
    return GetWindowLongPtrW(reinterpret_cast<HWND>(w.winId()), GWL_EXSTYLE) & WS_EX_TOPMOST;
#else
    return w.windowHandle()->flags() & Qt::WindowStaysOnTopHint;
#endif
}

} // namespace
using card::test::WindowDriver;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowAndIcon();
    void tabOrder();
    void betByKeyboardAlone_data();
    void betByKeyboardAlone();
    void stateAfterStartUp();
    void shutDownOrderAndSettings();
    void positionComesBack();
    void positionOffEveryScreen_data();
    void positionOffEveryScreen();
    void onTop();
    void missingLinkIsToldOnce();
    void unsavedPreferencesAreToldOnce();
    void unwritableFoldersAreToldAtStart_data();
    void unwritableFoldersAreToldAtStart();
    void olderCardGivesFollowOnly();

private:
    QString settingsPath() const { return dir.filePath(QStringLiteral("DazaRovu.ini")); }

    QTemporaryDir dir;
};

void TestMainWindow::initTestCase()
{
    // The windows read and write their files here.
    QVERIFY(dir.isValid());
}

void TestMainWindow::windowAndIcon()
{
    WindowFixture card(dir.path());
    MainWindow &w = card.window();
    QCOMPARE(w.objectName(), QStringLiteral("DazaRovu"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Corvenna Race Card V.4"));
    // The inside is the window's size, so the bottom row of buttons fits:
    // no control is cut off at an edge, as built and once shown.
    QCOMPARE(test::controlsCutOff(w), QStringList());
    QVERIFY(card.showActive());
    QCOMPARE(test::controlsCutOff(w), QStringList());
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    for (int size : kCardIconSizes)
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void TestMainWindow::tabOrder()
{
    WindowFixture fixture(dir.path());
    const WindowDriver &card = fixture.driver();
    QVERIFY(fixture.showActive());
    const QStringList order{"BetAmount", "HorseToBack", "BetType", "AddBets", "BetList", "DeleteBet", "ClearBet",
                            "SendBet", "HostName", "FollowListing", "GetRunners", "Help", "Command1", "StayOnTop",
                            "AmountLabel(0)", "BetAmount"};
    QStringList visited{WindowDriver::focused()->objectName()}; // where the focus starts
    for (int i = 1; i < order.size(); ++i) {
        card.tab();
        visited << WindowDriver::focused()->objectName();
    }
    QCOMPARE(visited, order);
    for (int i = order.size() - 2; i >= 0; --i)
        card.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(WindowDriver::focused()->objectName(), QStringLiteral("BetAmount"));
}

void TestMainWindow::betByKeyboardAlone_data()
{
    QTest::addColumn<QString>("bookie"); // typed into "Name of Bookie"
    QTest::addColumn<QByteArray>("sentTo"); // empty: nothing is sent
    QTest::newRow("a name") << "Tote" << QByteArray("Tote");
    QTest::newRow("two words") << "Lady Luck" << QByteArray("Lady Luck");
    QTest::newRow("spaces only") << "   " << QByteArray();
}

// From the amount field to the bookie's name and back round, then a bet
// typed, added with Space and sent with Space.
void TestMainWindow::betByKeyboardAlone()
{
    QFETCH(QString, bookie);
    QFETCH(QByteArray, sentTo);
    WindowFixture fixture(dir.path());
    const RecordingLink &link = fixture.link();
    const WindowDriver &card = fixture.driver();
    QVERIFY(fixture.showActive());
    QCOMPARE(WindowDriver::focused()->objectName(), QStringLiteral("BetAmount"));

    for (int i = 0; i < 8; ++i)
        card.tab();
    card.keys(bookie);
    for (int i = 0; i < 7; ++i)
        card.tab(); // past Follow, Get Runners, Help, Rules, On Top and the quick stake, round to the amount
    card.keys(QStringLiteral("25.5"));
    card.tab();
    card.keys(QStringLiteral("7"));
    card.tab();
    card.key(Qt::Key_Down); // Place
    card.tab();
    card.key(Qt::Key_Space); // Add
    QCOMPARE(card.betLines(), QStringList{QStringLiteral("Bet 25 on 7 Place")});
    QCOMPARE(card.text("HostName"), bookie);
    for (int i = 0; i < 4; ++i)
        card.tab();
    QCOMPARE(WindowDriver::focused()->objectName(), QStringLiteral("SendBet"));
    card.key(Qt::Key_Space);
    if (sentTo.isEmpty()) {
        QVERIFY(link.sent.isEmpty());
        return;
    }
    QTRY_COMPARE(link.sent.size(), 1);
    QCOMPARE(link.sent.at(0).name, sentTo);
    QCOMPARE(link.sent.at(0).text, QByteArray("Bet 25 on 7 Place"));
}

void TestMainWindow::stateAfterStartUp()
{
    WindowFixture fixture(dir.path());
    const MainWindow &w = fixture.window();
    QCOMPARE(fixture.link().calls, QStringList({"InitDDE", "DapiRegister"}));
    for (int r = 1; r <= 20; ++r) {
        auto *slot = w.findChild<QLabel *>(QStringLiteral("Runner(%1)").arg(r));
        QVERIFY(slot->text().isEmpty());
        QVERIFY(!slot->autoFillBackground()); // transparent: the window's green shows
    }
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Runner(0)"))->text(), QStringLiteral("Runners"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("TotalBet"))->text(), QStringLiteral("0"));
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("BetType"))->currentText(), QStringLiteral("Win"));
    QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("HostName"))->text().isEmpty());
    QVERIFY(!w.findChild<QCheckBox *>(QStringLiteral("StayOnTop"))->isChecked());
    // The rules field is made on the first "Rules" click.
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Text1")));
}

void TestMainWindow::shutDownOrderAndSettings()
{
    QFile::remove(settingsPath());
    WindowFixture fixture(dir.path());
    const RecordingLink &link = fixture.link();
    MainWindow &w = fixture.window();
    QSignalSpy ended(&w, &MainWindow::shutDown);
    QVERIFY(fixture.showActive());
    fixture.driver().click("Help");
    auto *help = w.findChild<HelpWindows *>();
    QVERIFY(help->helpWindow());
    w.close();
    QVERIFY(!help->helpWindow());
    w.close(); // a second close runs nothing again
    QCOMPARE(ended.count(), 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(link.calls, QStringList({"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    QFile ini(settingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().startsWith("[Corvenna Race Card Program]\r\n"));
}

void TestMainWindow::positionComesBack()
{
    QFile ini(settingsPath());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Corvenna Race Card Program]\r\n 1500\r\n 3000\r\n\r\n");
    ini.close();
    {
        WindowFixture first(dir.path());
        MainWindow &w = first.window();
        QCOMPARE(w.pos(), QPoint(200, 100));
        w.move(30, 40);
        w.close();
    }
    WindowFixture again(dir.path());
    QCOMPARE(again.window().pos(), QPoint(30, 40));
}

void TestMainWindow::positionOffEveryScreen_data()
{
    // As written in DazaRovu.ini, in twips: where a screen that has since
    // gone would have put the window.
    QTest::addColumn<QByteArray>("top");
    QTest::addColumn<QByteArray>("left");
    const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
    const auto twips = [](int pixels) { return QByteArray::number(toTwips(pixels)); };
    QTest::newRow("below and right of every screen") << twips(all.bottom() + 1000) << twips(all.right() + 1000);
    QTest::newRow("above and left of every screen") << twips(all.top() - 1000) << twips(all.left() - 1000);
    QTest::newRow("further than any screen reaches") << QByteArray("1E15") << QByteArray("-1E15");
}

// The card comes up wholly on the screen that is there, not where the
// player can never reach it.
void TestMainWindow::positionOffEveryScreen()
{
    QFETCH(QByteArray, top);
    QFETCH(QByteArray, left);
    QFile ini(settingsPath());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Corvenna Race Card Program]\r\n" + top + "\r\n" + left + "\r\n\r\n");
    ini.close();

    WindowFixture fixture(dir.path());
    const MainWindow &w = fixture.window();
    QVERIFY(fixture.showActive());
    const QRect frame = w.frameGeometry();
    const QScreen *on = QGuiApplication::screenAt(frame.center());
    QVERIFY2(on, qPrintable(QStringLiteral("at %1,%2").arg(frame.x()).arg(frame.y())));
    const QRect area = on->geometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on a screen of %5,%6 %7x%8")
                                                  .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                                  .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
}

void TestMainWindow::onTop()
{
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        QSKIP("Only a real window has the topmost style; tst_mainwindow_native runs this on the windows platform");
#endif
    WindowFixture fixture(dir.path());
    MainWindow &w = fixture.window();
    const WindowDriver &card = fixture.driver();
    QVERIFY(fixture.showActive());
    const QRect before = w.geometry();
    auto *box = card.control<QCheckBox>("StayOnTop");
    // On the box itself, not the empty space right of its caption.
    QStyleOptionButton option;
    option.initFrom(box);
    const QPoint onBox = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();

    QTest::mouseClick(box, Qt::LeftButton, {}, onBox);
    QVERIFY(staysOnTop(w));
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), before);
    QTest::mouseClick(box, Qt::LeftButton, {}, onBox);
    QVERIFY(!staysOnTop(w));
    QCOMPARE(w.geometry(), before);

    // Space on the box, which the click left with the focus, does the same.
    QVERIFY(fixture.showActive());
    QCOMPARE(WindowDriver::focused(), box);
    card.key(Qt::Key_Space);
    QVERIFY(staysOnTop(w));
    QCOMPARE(w.geometry(), before);
    card.key(Qt::Key_Space);
    QVERIFY(!staysOnTop(w));
    QCOMPARE(w.geometry(), before);
}

void TestMainWindow::missingLinkIsToldOnce()
{
    {
        WindowFixture present(dir.path());
        present.window().warnIfLinkMissing();
        QVERIFY(!present.window().findChild<QMessageBox *>());
    }

    auto missingLink = std::make_unique<RecordingLink>();
    missingLink->isAvailable = false;
    WindowFixture fixture(dir.path(), std::move(missingLink));
    const RecordingLink &missing = fixture.link();
    MainWindow &w = fixture.window();
    w.warnIfLinkMissing();
    const QPointer<QMessageBox> box = w.findChild<QMessageBox *>(QStringLiteral("LinkMissing"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal()); // the window stays usable
    QVERIFY(box->text().contains(QStringLiteral("\"Get Runners\" and \"Send\" will not work")));

    // The player goes on using the card, the link still missing: that
    // notice stays the only one, never shown again.
    const auto noticesShown = [&w] {
        int shown = 0;
        for (QMessageBox *notice : w.findChildren<QMessageBox *>(QStringLiteral("LinkMissing")))
            shown += notice->isVisible();
        return shown;
    };
    const WindowDriver &card = fixture.driver();
    QVERIFY(fixture.showActive());
    card.enter("HostName", QStringLiteral("Tote"));
    card.getRunners();
    card.addBet(QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("Win"));
    card.click("SendBet");
    card.getRunners();
    QVERIFY(box && box->isVisible());
    QCOMPARE(noticesShown(), 1);
    QVERIFY(missing.sent.isEmpty());
    // Asked for again, the warning still leaves one notice, not two.
    w.warnIfLinkMissing();
    QCOMPARE(noticesShown(), 1);
    // Escape closes it, Locate button and all: the checks from outside
    // close it so, as a keyboard player does.
    for (QMessageBox *notice : w.findChildren<QMessageBox *>(QStringLiteral("LinkMissing")))
        if (notice->isVisible())
            QTest::keyClick(notice, Qt::Key_Escape);
    QCOMPARE(noticesShown(), 0);
}

void TestMainWindow::unsavedPreferencesAreToldOnce()
{
    // A folder where RaceCard.ini should be: no write can succeed.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("RaceCard.ini")));
    WindowFixture fixture(work.path());
    QVERIFY(fixture.showActive());
    auto *follow = fixture.window().findChild<QCheckBox *>(QStringLiteral("FollowListing"));
    QVERIFY(follow);
    QTest::mouseClick(follow, Qt::LeftButton);
    QVERIFY(follow->isChecked());
    QPointer<QMessageBox> told;
    QVERIFY(QTest::qWaitFor([&] {
        told = fixture.window().findChild<QMessageBox *>(QStringLiteral("PreferencesNotSaved"));
        return told && told->isVisible();
    }));
    QVERIFY2(told->text().contains(QStringLiteral("could not save your choices")), qPrintable(told->text()));
    QTest::keyClick(told, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !told || !told->isVisible(); }));
    // Ticked off and on again: not told again.
    QTest::mouseClick(follow, Qt::LeftButton);
    QTest::mouseClick(follow, Qt::LeftButton);
    QTest::qWait(50);
    for (QMessageBox *box : fixture.window().findChildren<QMessageBox *>(QStringLiteral("PreferencesNotSaved")))
        QVERIFY(!box->isVisible());
}

void TestMainWindow::unwritableFoldersAreToldAtStart_data()
{
    QTest::addColumn<bool>("portable");     // the marker beside the card
    QTest::addColumn<bool>("blockPerUser"); // the per-user folder cannot be made
    QTest::addColumn<QString>("named");     // which folder the notice names: "card", "per user" or "work"
    QTest::addColumn<QString>("says");
    QTest::newRow("portable, its folder cannot be written") << true << false << "per user" << "instead";
    QTest::newRow("per-user folder cannot be written") << false << true << "per user" << "no record";
    QTest::newRow("started in a folder that cannot be written") << false << false << "work" << "window's place";
}

// Before the first bet: the notice comes as the card starts, names the
// folder, and takes the keyboard as any notice does.
void TestMainWindow::unwritableFoldersAreToldAtStart()
{
    QFETCH(bool, portable);
    QFETCH(bool, blockPerUser);
    QFETCH(QString, named);
    QFETCH(QString, says);
    QTemporaryDir root;
    const QDir top(root.path());
    // A file where a folder should be cannot be written, by root too.
    const auto blocked = [&](const QString &name) {
        QFile file(top.filePath(name));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    };
    QVERIFY(top.mkdir(QStringLiteral("work")) && top.mkdir(QStringLiteral("card")));
    FolderFacts facts;
    facts.perUser = blockPerUser ? blocked(QStringLiteral("per user")) : top.filePath(QStringLiteral("per user"));
    facts.workFolder = named == QLatin1String("work") ? blocked(QStringLiteral("work start"))
                                                      : top.filePath(QStringLiteral("work"));
    facts.cardFolder = portable ? blocked(QStringLiteral("card folder")) : top.filePath(QStringLiteral("card"));
    facts.writable = folderTakesFiles;
    facts.exists = [&](const QString &file) { return portable && file.endsWith(QLatin1String(kPortableMarkerFile)); };
    const CardFiles files = placeCardFiles(facts);

    WindowFixture fixture(WindowFolders(QDir(top.filePath(QStringLiteral("work"))), QDir(files.dataFolder)));
    QVERIFY(fixture.showActive());
    fixture.window().tellUnwritableFolders(files);
    QPointer<QMessageBox> told = fixture.window().findChild<QMessageBox *>(QStringLiteral("CardFilesNotWritable"));
    QVERIFY(told);
    QTRY_VERIFY(told->isVisible());
    const QString folder = named == QLatin1String("work") ? facts.workFolder : facts.perUser;
    QVERIFY2(told->text().contains(QDir::toNativeSeparators(folder)), qPrintable(told->text()));
    QVERIFY2(told->text().contains(says), qPrintable(told->text()));
    QTRY_VERIFY(QApplication::activeWindow() == told);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!told || !told->isVisible());

    // Where everything can be written, nothing is said.
    CardFiles fine;
    fine.dataFolder = fine.workFolder = top.filePath(QStringLiteral("work"));
    fixture.window().tellUnwritableFolders(fine);
    for (QMessageBox *box : fixture.window().findChildren<QMessageBox *>(QStringLiteral("CardFilesNotWritable")))
        QVERIFY(!box->isVisible());
}

// An older card's RaceCard.ini where the card starts gives Follow, until
// the player's own file exists; the card writes its own file, not that one.
void TestMainWindow::olderCardGivesFollowOnly()
{
    QTemporaryDir work;
    QTemporaryDir data;
    const QString older = QDir(work.path()).filePath(QStringLiteral("RaceCard.ini"));
    QVERIFY(writeFollowListing(older, true));
    const QByteArray olderBytes = test::readFile(older);
    {
        WindowFixture fixture(WindowFolders(QDir(work.path()), QDir(data.path()), older));
        auto *follow = fixture.window().findChild<QCheckBox *>(QStringLiteral("FollowListing"));
        QVERIFY(follow->isChecked());
        const QString own = QDir(data.path()).filePath(QStringLiteral("RaceCard.ini"));
        QVERIFY(readPreferences(own).followListing); // taken over into the player's own file
        QVERIFY(fixture.showActive());
        QTest::mouseClick(follow, Qt::LeftButton);
    }
    QCOMPARE(test::readFile(older), olderBytes);
    const QString own = QDir(data.path()).filePath(QStringLiteral("RaceCard.ini"));
    QVERIFY(!readPreferences(own).followListing);
    WindowFixture again(WindowFolders(QDir(work.path()), QDir(data.path()), older));
    QVERIFY(!again.window().findChild<QCheckBox *>(QStringLiteral("FollowListing"))->isChecked());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
