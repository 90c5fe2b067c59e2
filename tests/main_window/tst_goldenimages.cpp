// The windows as a player sees them, compared with the images kept in
// golden/: the main window at start, during a race with bets listed, and
// after a send with a bet sent, one unanswered, one not sent and one waiting,
// the rules panel, the help and about windows, and the icon. A control
// drawn in the wrong place or colour changes many pixels, or a key region's
// colour, and fails; the few pixels that font rasterising moves do not.
//
// The images are drawn with the offscreen platform and the Liberation
// fonts (fonts-liberation), which stand in for the classic faces. To draw
// them afresh after a deliberate change, run the test with
// RACECARD_UPDATE_GOLDEN=1 (scripts/linux/update-golden.sh does it for both Qt
// builds), look at every image it writes, and commit them.
#include <QTest>

#include "controls/ControlFactory.h"
#include "info/CardPicture.h"
#include "info/HelpWindows.h"
#include "support/ImageCompare.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace card;

namespace {

// A race with runners in both columns and empty slots between them, the
// host not yet ready for bets.
QByteArray raceChat()
{
    QByteArray chat = "Tote: \xa5\xa5\xa5\xa0" "Corvenna Rac\xa1ng\xa0\xa5\xa5\xa5\r\n"
                      "Tote: Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.\r\n";
    const char *names[] = {"Dobbin", "Bluebell", "Clover", "Dark Star", "Eclipse", "Fandango", "Galway Bay"};
    int i = 0;
    for (int number : {1, 2, 3, 4, 5, 11, 12}) {
        chat += "Tote: \xa0Horse #" + QByteArray::number(number) + ". " + names[i++]
            + ": a runner that likes good ground\r\n";
        chat += "Tote: \xa0" "FormGuide: 1-2-3\r\n";
    }
    return chat;
}

// Absolute before the tests move the working folder (see TestPaths.h).
const QString kGoldenDir = QFileInfo(QStringLiteral(CARD_GOLDEN_DIR)).absoluteFilePath();

QString goldenPath(const QString &name)
{
    return kGoldenDir + QStringLiteral("/qt%1/%2.png").arg(QT_VERSION_MAJOR).arg(name);
}

// Grabs the window without a caret or focus frame, which blink or move.
QImage grabStill(QWidget *window)
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rectangle of the named control inside window, as drawn in the image.
QRect regionOf(QWidget *window, const char *name)
{
    QWidget *c = window->findChild<QWidget *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return QRect(c->mapTo(window, QPoint(0, 0)), c->size());
}

} // namespace

class TestGoldenImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windows_data();
    void windows();
    void icon_data();
    void icon();
    void catchesAWrongColourOrPlace_data();
    void catchesAWrongColourOrPlace();

private:
    // Builds the scene, returns the window to photograph and fills keys
    // with the regions that must keep their colour.
    QWidget *scene(const QString &name, QList<test::KeyRegion> &keys);
    void check(const QString &name, const QImage &actual, const QList<test::KeyRegion> &keys);

    QTemporaryDir dir_;
    std::unique_ptr<test::WindowFixture> fixture_;
    bool update_ = false;
};

void TestGoldenImages::initTestCase()
{
    // Elsewhere (the Windows build of the tests, say) the fonts and their
    // rasteriser differ, and the images cannot match.
#ifndef Q_OS_LINUX
    QSKIP("The golden images are drawn on Linux; this system draws with its own widget style and font rasteriser.");
#endif
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("The golden images are drawn with the offscreen platform; this run uses another.");
    const QFontInfo sans(cardFont(kSans));
    const QFontInfo serif(cardFont(kSerif));
    QVERIFY2(sans.family() == QLatin1String("Liberation Sans") && serif.family() == QLatin1String("Liberation Serif"),
             qPrintable("The golden images need the Liberation fonts (fonts-liberation); found " + sans.family()
                        + " and " + serif.family()));
    QVERIFY(dir_.isValid());
    update_ = qEnvironmentVariableIntValue("RACECARD_UPDATE_GOLDEN") == 1;
    if (update_)
        QVERIFY(QDir().mkpath(QFileInfo(goldenPath(QStringLiteral("x"))).path()));
}

void TestGoldenImages::init()
{
    // A bound short enough for the bet held busy to end not sent.
    fixture_ = std::make_unique<test::WindowFixture>(dir_.path(), SendPatience{2, 20, 300, 60000});
    QVERIFY(fixture_->showActive());
}

void TestGoldenImages::cleanup()
{
    fixture_.reset();
}

QWidget *TestGoldenImages::scene(const QString &name, QList<test::KeyRegion> &keys)
{
    QWidget *main = &fixture_->window();
    const auto key = [&](QWidget *w, const char *control) { keys << test::KeyRegion{control, regionOf(w, control)}; };
    if (name == QLatin1String("main-start")) {
        for (const char *c : {"Runner(0)", "Runner(1)", "AmountLabel(0)", "Label1(2)", "BetAmount", "BetList",
                              "AddBets", "TotalBet", "Label3"})
            key(main, c);
        return main;
    }
    if (name == QLatin1String("main-race")) {
        // The host is still listing, and the card follows the listing.
        fixture_->link().chatText = raceChat();
        if (!fixture_->driver().control<QCheckBox>("FollowListing")->isChecked()) // remembered from an earlier scene
            fixture_->driver().click("FollowListing");
        fixture_->driver().getRunners();
        fixture_->driver().clickSlot(3);
        fixture_->driver().addBet(QStringLiteral("150"), QStringLiteral(" 3"), QStringLiteral("Each Way"));
        fixture_->driver().addBet(QStringLiteral("40"), QStringLiteral("11"), QStringLiteral("Place"));
        for (const char *c : {"Runner(1)", "Runner(2)", "Runner(3)", "Runner(9)", "Runner(11)", "Runner(12)",
                              "Runner(19)", "ThisHorse", "FormDisp", "BetList", "AddBets", "SendBet", "TotalBet",
                              "HostName", "FollowListing"})
            key(main, c);
        return main;
    }
    if (name == QLatin1String("main-sent")) {
        test::RecordingLink &link = fixture_->link();
        link.onCommunicate = [&link](char *, char *text) {
            const QByteArray bet(text);
            if (bet == "Bet 10 on 1 Win")
                link.status("0"); // sent
            else if (bet == "Bet 30 on 3 Win")
                link.status("6"); // busy until the bound: not sent
            // the second gets no word: unanswered
        };
        fixture_->driver().enter("HostName", QStringLiteral("Tote"));
        for (int runner : {1, 2, 3})
            fixture_->driver().addBet(QString::number(10 * runner), QString::number(runner), QStringLiteral("Win"));
        fixture_->driver().click("SendBet");
        if (!fixture_->driver().waitForSendToEnd())
            qFatal("the send never ended");
        if (auto *report = main->findChild<QWidget *>(QStringLiteral("BetsNotSent")))
            report->close();
        fixture_->driver().addBet(QStringLiteral("40"), QStringLiteral("4"), QStringLiteral("Place"));
        for (const char *c : {"BetList", "SendBet", "TotalBet"})
            key(main, c);
        return main;
    }
    if (name == QLatin1String("rules")) {
        fixture_->driver().click("Command1");
        key(main, "Text1");
        return main;
    }
    fixture_->driver().click("Help");
    auto *windows = main->findChild<HelpWindows *>();
    QWidget *help = windows->helpWindow();
    if (name == QLatin1String("help")) {
        for (const char *c : {"Label2", "Label11", "AboutMe", "Command1"})
            key(help, c);
        return help;
    }
    QTest::mouseClick(help->findChild<QWidget *>(QStringLiteral("AboutMe")), Qt::LeftButton);
    QWidget *about = windows->aboutWindow();
    for (const char *c : {"Image1", "Label5", "Command1"})
        key(about, c);
    return about;
}

void TestGoldenImages::check(const QString &name, const QImage &actual, const QList<test::KeyRegion> &keys)
{
    const QString path = goldenPath(name);
    if (update_) {
        QVERIFY2(actual.save(path, "PNG"), qPrintable(path));
        qInfo("wrote %s", qPrintable(path));
        return;
    }
    const QImage golden(path);
    QVERIFY2(!golden.isNull(), qPrintable(path + " is missing; RACECARD_UPDATE_GOLDEN=1 draws it"));
    const QString fault = test::compareImages(actual, golden, keys);
    if (!fault.isEmpty()) {
        const QString seen = QDir::temp().filePath(QStringLiteral("racecard-qt%1-%2.png").arg(QT_VERSION_MAJOR).arg(name));
        actual.save(seen, "PNG");
        QFAIL(qPrintable(QStringLiteral("%1 differs from %2: %3 (drawn now: %4)").arg(name, path, fault, seen)));
    }
}

void TestGoldenImages::windows_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"main-start", "main-race", "main-sent", "rules", "help", "about"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestGoldenImages::windows()
{
    QFETCH(QString, name);
    QList<test::KeyRegion> keys;
    QWidget *window = scene(name, keys);
    QVERIFY(window && window->isVisible());
    check(name, grabStill(window), keys);
}

void TestGoldenImages::icon_data()
{
    QTest::addColumn<int>("size");
    for (int size : kCardIconSizes)
        QTest::addRow("%d pixels", size) << size;
}

void TestGoldenImages::icon()
{
    QFETCH(int, size);
    const QImage image = cardIconImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    // The shoe in the middle of the turf, the corners see-through.
    const QRect middle(size / 4, size / 2, size / 2, size / 4);
    const QList<test::KeyRegion> keys{{"turf", QRect(size / 3, size / 8, size / 3, size / 8)},
                                      {"shoe's foot", middle.adjusted(0, middle.height() / 2, 0, middle.height() / 2)}};
    QVERIFY(qAlpha(image.pixel(0, 0)) < 32);
    check(QStringLiteral("icon-%1").arg(size), image.convertToFormat(QImage::Format_ARGB32), keys);
}

// The comparison's tolerance is meant for font rasterising only: a slot in
// the other colour, or a button two pixels out of place, must fail it.
void TestGoldenImages::catchesAWrongColourOrPlace_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("slot 2 in slot 1's colour") << "slot colour";
    QTest::newRow("Add two pixels lower") << "moved button";
    QTest::newRow("total in black") << "text colour";
}

void TestGoldenImages::catchesAWrongColourOrPlace()
{
    QFETCH(QString, change);
    if (update_)
        QSKIP("Drawing the golden images afresh.");
    QList<test::KeyRegion> keys;
    QWidget *window = scene(QStringLiteral("main-race"), keys);
    const QImage golden(goldenPath(QStringLiteral("main-race")));
    QVERIFY(!golden.isNull());
    QCOMPARE(test::compareImages(grabStill(window), golden, keys), QString()); // unchanged, it matches

    if (change == QLatin1String("slot colour")) {
        QWidget *one = window->findChild<QWidget *>(QStringLiteral("Runner(1)"));
        QWidget *two = window->findChild<QWidget *>(QStringLiteral("Runner(2)"));
        two->setPalette(one->palette());
    } else if (change == QLatin1String("moved button")) {
        QWidget *add = window->findChild<QWidget *>(QStringLiteral("AddBets"));
        add->move(add->pos() + QPoint(0, 2));
    } else {
        QWidget *total = window->findChild<QWidget *>(QStringLiteral("TotalBet"));
        QPalette p = total->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        total->setPalette(p);
    }
    const QImage changed = grabStill(window);
    QVERIFY(!test::compareImages(changed, golden, keys).isEmpty());
    // The key regions alone catch it too, however many stray pixels the
    // whole image were allowed.
    test::ImageTolerance keysOnly;
    keysOnly.share = 1.0;
    QVERIFY(!test::compareImages(changed, golden, keys, keysOnly).isEmpty());
}

QTEST_MAIN(TestGoldenImages)
#include "tst_goldenimages.moc"
