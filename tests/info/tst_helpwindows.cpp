#include <QTest>

#include "info/CardPicture.h"
#include "info/HelpWindows.h"
#include "info/Maker.h"
#include "controls/Layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace card;

class TestHelpWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void helpTwiceKeepsOneWindow();
    void helpCloses_data();
    void helpCloses();
    void aboutReplacesHelp();
    void closingAboutLeavesHelpClosed_data();
    void closingAboutLeavesHelpClosed();
    void centredAtEveryOpening_data();
    void centredAtEveryOpening();
    void windows();
    void controls_data();
    void controls();
    void goWithTheirOwner();
    void mainWindowClosingIsTheLast();

private:
    QWidget *openAbout();

    std::unique_ptr<QWidget> m_main;
    HelpWindows *m_windows = nullptr;
};

namespace {

// The open top-level windows of that name, once closed ones are gone.
int openWindows(const char *name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += w->objectName() == QLatin1String(name) && w->isVisible();
    return count;
}

QAbstractButton *button(QWidget *window, const char *name)
{
    auto *b = window->findChild<QAbstractButton *>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// Escape, pressed as a player does: to whatever has the focus in the
// window, once it is the active one.
void pressEscape(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
}

} // namespace

void TestHelpWindows::init()
{
    m_main = std::make_unique<QWidget>();
    m_main->resize(250, 440);
    m_main->show();
    m_windows = new HelpWindows(m_main.get());
}

void TestHelpWindows::cleanup()
{
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *TestHelpWindows::openAbout()
{
    m_windows->showHelp();
    QTest::mouseClick(button(m_windows->helpWindow(), "AboutMe"), Qt::LeftButton);
    return m_windows->aboutWindow();
}

void TestHelpWindows::helpTwiceKeepsOneWindow()
{
    QCOMPARE(m_windows->helpWindow(), nullptr);
    m_windows->showHelp();
    QWidget *first = m_windows->helpWindow();
    QVERIFY(first && first->isVisible());
    m_windows->showHelp();
    QCOMPARE(m_windows->helpWindow(), first);
    QCOMPARE(openWindows("CardHelp"), 1);
}

void TestHelpWindows::helpCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK button") << "ok";
    QTest::newRow("closeHelp at shut-down") << "closeHelp";
    QTest::newRow("window's own close") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestHelpWindows::helpCloses()
{
    QFETCH(QString, how);
    m_windows->showHelp();
    QPointer<QWidget> help = m_windows->helpWindow();
    if (how == QLatin1String("ok"))
        QTest::mouseClick(button(help, "Command1"), Qt::LeftButton);
    else if (how == QLatin1String("closeHelp"))
        m_windows->closeHelp();
    else if (how == QLatin1String("escape"))
        pressEscape(help);
    else
        help->close();

    QCOMPARE(m_windows->helpWindow(), nullptr);
    QCOMPARE(openWindows("CardHelp"), 0);
    QVERIFY(help.isNull());

    // Help opens again afterwards, as a new window.
    m_windows->showHelp();
    QVERIFY(m_windows->helpWindow() && m_windows->helpWindow()->isVisible());
    QCOMPARE(openWindows("CardHelp"), 1);
}

void TestHelpWindows::aboutReplacesHelp()
{
    QWidget *about = openAbout();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->objectName(), QStringLiteral("AboutCard"));
    QCOMPARE(m_windows->helpWindow(), nullptr);
    QCOMPARE(openWindows("CardHelp"), 0);
    QCOMPARE(openWindows("AboutCard"), 1);

    // Help may come back while About is open, and About stays one window.
    m_windows->showHelp();
    QTest::mouseClick(button(m_windows->helpWindow(), "AboutMe"), Qt::LeftButton);
    QCOMPARE(m_windows->aboutWindow(), about);
    QCOMPARE(openWindows("AboutCard"), 1);
    QCOMPARE(openWindows("CardHelp"), 0);
}

void TestHelpWindows::closingAboutLeavesHelpClosed_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK button") << false;
    QTest::newRow("Escape") << true;
}

void TestHelpWindows::closingAboutLeavesHelpClosed()
{
    QFETCH(bool, escape);
    QWidget *about = openAbout();
    if (escape)
        pressEscape(about);
    else
        QTest::mouseClick(button(about, "Command1"), Qt::LeftButton);
    QCOMPARE(m_windows->aboutWindow(), nullptr);
    QCOMPARE(m_windows->helpWindow(), nullptr);
    QCOMPARE(openWindows("AboutCard"), 0);
    QCOMPARE(openWindows("CardHelp"), 0);
}

void TestHelpWindows::centredAtEveryOpening_data()
{
    QTest::addColumn<bool>("about");
    QTest::newRow("help") << false;
    QTest::newRow("about") << true;
}

void TestHelpWindows::centredAtEveryOpening()
{
    QFETCH(bool, about);
    const auto openIt = [&] {
        if (about)
            return openAbout();
        m_windows->showHelp();
        return m_windows->helpWindow();
    };
    const QRect screen = m_main->screen()->geometry();
    const auto offCentre = [&](QWidget *w) {
        return (w->frameGeometry().center() - screen.center()).manhattanLength();
    };

    QWidget *window = openIt();
    QVERIFY(offCentre(window) <= 2);
    window->move(window->pos() + QPoint(120, -60));
    QVERIFY(offCentre(window) > 100);
    window->close();

    window = openIt();
    QVERIFY2(offCentre(window) <= 2, qPrintable(QString::number(offCentre(window))));
}

void TestHelpWindows::windows()
{
    m_windows->showHelp();
    QWidget *help = m_windows->helpWindow();
    QCOMPARE(help->objectName(), QStringLiteral("CardHelp"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Corvenna Horse Racing Help"));
    QCOMPARE(help->size(), QSize(toPixels(8040), toPixels(6780)));
    QCOMPARE(help->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
    QVERIFY(help->isWindow() && !help->isModal());
    QVERIFY(help->minimumSize() != help->maximumSize());

    QWidget *about = openAbout();
    QCOMPARE(about->windowTitle(), QStringLiteral("About This Software"));
    QCOMPARE(about->size(), QSize(toPixels(5610), toPixels(3945)));
    QVERIFY(about->isWindow() && !about->isModal());
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    for (QWidget *w : {help, about}) {
        const QList<QSize> sizes = w->windowIcon().availableSizes();
        for (int size : kCardIconSizes)
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(w->objectName()));
    }

    // The main window stays usable: neither window blocks it.
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    const auto *label11 = help->findChild<QLabel *>(QStringLiteral("Label11"));
    QVERIFY(label11->autoFillBackground());
    QCOMPARE(label11->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(label11->text().contains(QLatin1String(kMakerAddress)));
    QCOMPARE(button(help, "Command1")->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0x80));
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("Label5"))->palette().color(QPalette::WindowText),
             QColor(0x00, 0x00, 0xFF));

    const auto *image = about->findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPixmap picture = image->pixmap();
#else
    const QPixmap picture = image->pixmap(Qt::ReturnByValue);
#endif
    QCOMPARE(picture.size(), image->size());
}

void TestHelpWindows::controls_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // the exact text; a "~" first: how it begins

    const QString address = QString::fromLatin1(kMakerAddress);
    QTest::newRow("help title") << false << "Label2" << "Welcome to the Race Track";
    const char *steps[][2] = {{"Label1(0)", "~1. "}, {"Label1(1)", "~2. "}, {"Label1(2)", "~3. "},
                              {"Label1(3)", "~4. "}, {"Label1(5)", "~5. "}, {"Label1(4)", "~6. "},
                              {"Label1(7)", "~Sample bet: "}, {"Label1(8)", "~Sample bet: "},
                              {"Label1(9)", "~Sample bet: "}, {"Label1(6)", "~Note"}};
    for (const auto &step : steps)
        QTest::newRow(step[0]) << false << step[0] << step[1];
    QTest::newRow("maker's notice") << false << "Label11" << "~Corvenna Race Card";
    QTest::newRow("help about") << false << "AboutMe" << "About";
    QTest::newRow("help ok") << false << "Command1" << "OK";

    QTest::newRow("Label1") << true << "Label1" << "Version Information";
    QTest::newRow("Label2") << true << "Label2" << "Version 1.0: The original race card program.";
    QTest::newRow("Label3") << true << "Label3"
                            << "Version 1.1: Added ESP delay control for the small number of users with ESP "
                               "difficulties. Changed some colours for improved readability.";
    QTest::newRow("Label4") << true << "Label4"
                            << "Version 1.11: Minor update to correct problem of unwanted accidental resending "
                               "of bets. Added this \"About\" feature.";
    QTest::newRow("Label6") << true << "Label6" << "Version 1.2 :Minor update changing UID information.";
    QTest::newRow("Label7") << true << "Label7" << "Version 2.0 : Updated for use in WorldsAway 2";
    QTest::newRow("Label8") << true << "Label8" << "Version 3.0 : 32 bit version.";
    QTest::newRow("Label9") << true << "Label9" << "Version 4.0 : Added support for greyhound racing.";
    QTest::newRow("Label5") << true << "Label5"
                            << "A Demo Version of the Horse Racing host software that compliments this race card "
                               "program is available from Corvenna's website at "
                                   + address;
    QTest::newRow("about ok") << true << "Command1" << "OK";
}

void TestHelpWindows::controls()
{
    QFETCH(bool, about);
    QFETCH(QString, name);
    QFETCH(QString, text);

    if (about)
        openAbout();
    else
        m_windows->showHelp();
    QWidget *window = about ? m_windows->aboutWindow() : m_windows->helpWindow();
    auto *w = window->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QVERIFY(w->isVisible());
    const QString shown = qobject_cast<QLabel *>(w) ? static_cast<QLabel *>(w)->text()
                                                    : static_cast<QAbstractButton *>(w)->text();
    if (text.startsWith(QLatin1Char('~')))
        QVERIFY2(shown.startsWith(text.mid(1)) && shown.size() > text.size() + 10, qPrintable(shown));
    else
        QCOMPARE(shown, text);
}

void TestHelpWindows::goWithTheirOwner()
{
    QPointer<QWidget> about = openAbout();
    m_windows->showHelp();
    QPointer<QWidget> help = m_windows->helpWindow();
    QVERIFY(about && help);
    delete m_windows;
    QVERIFY(about.isNull());
    QVERIFY(help.isNull());
}

void TestHelpWindows::mainWindowClosingIsTheLast()
{
    openAbout();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, m_main.get(), [this] { m_main->close(); });
    // Only the application's own loop ends on the last window closing.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(lastClosed.count(), 1);
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
