/*
 * Opens the card's help and about windows from a bare main window and checks how they open, close,
 * replace one another, sit on the screen and read. Each test function or data row gets a new main
 * window and a new HelpWindows; afterwards the main window is destroyed and pending deletions are
 * carried out, so that nothing carries over. The about window is reached as a player reaches it,
 * through the button in the help window, which closes Help on the way. Closing is checked both
 * through the pointers HelpWindows gives out and by counting the application's visible top-level
 * windows.
 */
#include <QTest>

#include "info/CardPicture.h"
#include "info/HelpWindows.h"
#include "info/Maker.h"
#include "controls/Layout.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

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
    void captionsInReadingOrder_data();
    void captionsInReadingOrder();
    void goWithTheirOwner();
    void mainWindowClosingIsTheLast();
    void folderOpensFromTheKeyboard();

private:
    QWidget *openAbout();

    std::unique_ptr<QWidget> m_main;
    // Not deleted by cleanup, which resets only m_main, the widget handed to its constructor. The
    // pointer must not be used once m_main is gone, until a new HelpWindows is assigned.
    HelpWindows *m_windows = nullptr;
};

namespace {

// The open top-level windows of that name, once closed ones are gone.
int openWindows(const char *name)
{
    // Deletions asked for with deleteLater wait for the event loop, which these tests mostly do
    // not run, so they are carried out here. Callers that check a QPointer afterwards rely on
    // this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += w->objectName() == QLatin1String(name) && w->isVisible();
    return count;
}

// Never returns null: a missing button ends the whole program through qFatal, so callers can click
// the result without a check.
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
    // The system may activate a window late, and until then the focus can be elsewhere. A failure
    // returns from this helper only, so the caller goes on without the key press.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focus = QApplication::focusWidget();
    // With no focused widget, the key goes to the window itself.
    QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
}

// Takes the URLs the card hands to the system's file manager.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Has to be a slot, because QDesktopServices finds the handler's method by its name, "open".
    void open(const QUrl &url) { urls << url; }
};

} // namespace

void TestHelpWindows::init()
{
    m_main = std::make_unique<QWidget>();
    m_main->resize(250, 440);
    // Shown so that there is a real main window on a screen, whose centre and closing later tests
    // depend on.
    m_main->show();
    m_windows = new HelpWindows(m_main.get());
}

void TestHelpWindows::cleanup()
{
    m_main.reset();
    // Carries out deletions still pending, so that a window closed in one test is not found among
    // the top-level windows of the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Leaves Help closed, since the click replaces it with About. A test that needs both windows open
// has to call showHelp again afterwards.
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
    // Counting catches a second window that the unchanged pointer would not reveal.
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
    // A QPointer turns null when its widget is destroyed, so the test can tell a deleted window
    // from one that is merely hidden.
    QPointer<QWidget> help = m_windows->helpWindow();
    if (how == QLatin1String("ok"))
        QTest::mouseClick(button(help, "Command1"), Qt::LeftButton);
    else if (how == QLatin1String("closeHelp"))
        m_windows->closeHelp();
    else if (how == QLatin1String("escape"))
        pressEscape(help);
    else
        help->close();

    // Asked before openWindows carries out pending deletions, so HelpWindows has to have let go of
    // the window by then.
    QCOMPARE(m_windows->helpWindow(), nullptr);
    QCOMPARE(openWindows("CardHelp"), 0);
    // Must come after openWindows, which carries out the deferred deletion this line looks for.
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
    // The second click on About has to find the window already open and close Help again, not make
    // another.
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
    // Closing About must not bring back the help window it replaced.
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
        // Horizontal and vertical distance added up. Whole-pixel centres can be off by one in each
        // direction, hence the 2 pixels allowed below.
        return (w->frameGeometry().center() - screen.center()).manhattanLength();
    };

    QWidget *window = openIt();
    QVERIFY(offCentre(window) <= 2);
    // Moves the window by 120 + 60 = 180 in that measure, well over the 100 asked for next, so the
    // second opening cannot pass by having stayed in place.
    window->move(window->pos() + QPoint(120, -60));
    QVERIFY(offCentre(window) > 100);
    window->close();

    // Opening again has to centre the window afresh, not put it back where the player left it.
    window = openIt();
    QVERIFY2(offCentre(window) <= 2, qPrintable(QString::number(offCentre(window))));
}

void TestHelpWindows::windows()
{
    m_windows->showHelp();
    QWidget *help = m_windows->helpWindow();
    QCOMPARE(help->objectName(), QStringLiteral("CardHelp"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Corvenna Horse Racing Help"));
    QVERIFY(help->isWindow() && !help->isModal());
    // Differing limits mean that Help can be resized; About, further down, has equal ones and so a
    // fixed size.
    QVERIFY(help->minimumSize() != help->maximumSize());

    QWidget *about = openAbout();
    QCOMPARE(about->windowTitle(), QStringLiteral("About This Software"));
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

    // Sizes and colours are the golden images' to check.
    const auto *image = about->findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // In Qt 6 plain pixmap() returns the picture by value; in Qt 5 it returns a pointer, so the
    // other branch picks the overload that returns a value.
    const QPixmap picture = image->pixmap();
#else
    const QPixmap picture = image->pixmap(Qt::ReturnByValue);
#endif
    QCOMPARE(picture.size(), image->size());
}

void TestHelpWindows::captionsInReadingOrder_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<QStringList>("begins"); // how each caption begins, top to bottom, left to right

    // The space at the end matters: the test asks for more text after any beginning that ends in
    // one.
    const QString sample = QStringLiteral("Sample bet: ");
    QTest::newRow("help") << false
                          << QStringList{"Welcome to the Race Track", "1. ", "2. ", "3. ", "4. ", "5. ", "6. ",
                                         sample, sample, sample, "Note", "Corvenna Race Card", "About", "OK"};
    // The version history reads from the oldest version down.
    QTest::newRow("about") << true
                           << QStringList{"Version Information", "Version 1.0:", "Version 1.1:", "Version 1.11:",
                                          "Version 1.2 ", "Version 2.0 ", "Version 3.0 ", "Version 4.0 ",
                                          "A Demo Version", "Open the card's &folder", "OK"};
}

void TestHelpWindows::captionsInReadingOrder()
{
    QFETCH(bool, about);
    QFETCH(QStringList, begins);

    if (about)
        openAbout();
    else
        m_windows->showHelp();
    QWidget *window = about ? m_windows->aboutWindow() : m_windows->helpWindow();

    // What a player sees: the visible captions, read top to bottom and left
    // to right, each starting inside the window.
    QList<QWidget *> captions;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(w);
        // Labels without text, such as one that shows only a picture, are left out; buttons count
        // whatever their text.
        if (w->isVisible() && ((label && !label->text().isEmpty()) || qobject_cast<QAbstractButton *>(w)))
            captions << w;
    }
    // Positions are taken relative to the window, so captions inside nested containers can be
    // compared with the rest.
    const auto topLeft = [window](const QWidget *w) { return w->mapTo(window, QPoint(0, 0)); };
    std::stable_sort(captions.begin(), captions.end(), [&](const QWidget *a, const QWidget *b) {
        const QPoint pa = topLeft(a), pb = topLeft(b);
        // Captions are read left to right only if their tops are exactly level; one a single pixel
        // lower comes later, wherever it stands.
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList read;
    for (QWidget *w : captions) {
        const auto *label = qobject_cast<QLabel *>(w);
        const QString text = label ? label->text() : static_cast<QAbstractButton *>(w)->text();
        read << text;
        const QRect at(topLeft(w), w->size());
        // Only the top left corner and the centre have to lie inside, so this does not test the
        // right and bottom edges.
        QVERIFY2(window->rect().contains(at.topLeft()) && window->rect().contains(at.center()), qPrintable(text));
    }
    // Compared first, so that the loop below can index both lists by the same number.
    QCOMPARE(read.size(), begins.size());
    for (int i = 0; i < read.size(); ++i) {
        QVERIFY2(read.at(i).startsWith(begins.at(i)), qPrintable(read.at(i) + QStringLiteral(" / ") + begins.at(i)));
        // A numbered step or a sample says more than its opening words.
        if (begins.at(i).endsWith(u' '))
            QVERIFY2(read.at(i).size() > begins.at(i).size() + 10, qPrintable(read.at(i)));
    }
    // The last caption is the OK that closes the window; the one naming the
    // maker's site is the last before the buttons.
    QCOMPARE(read.last(), QStringLiteral("OK"));
    // The last two captions are buttons, so the third from the end is meant: index 11 of 14 in
    // Help, 8 of 11 in About.
    QVERIFY2(read.at(read.size() - 3).contains(QLatin1String(kMakerAddress)),
             qPrintable(read.join(u'|')));
}

void TestHelpWindows::goWithTheirOwner()
{
    QPointer<QWidget> about = openAbout();
    // Opening About closed Help, so Help is opened second to have both on screen.
    m_windows->showHelp();
    QPointer<QWidget> help = m_windows->helpWindow();
    QVERIFY(about && help);
    delete m_windows;
    // No pending deletions are carried out in between, so both windows have to be gone by the time
    // the delete returns.
    QVERIFY(about.isNull());
    QVERIFY(help.isNull());
}

void TestHelpWindows::mainWindowClosingIsTheLast()
{
    // About stays open while the main window closes, to show that it does not keep the program
    // running.
    openAbout();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // Runs only once exec() has started its loop, so the window closes inside it.
    QTimer::singleShot(0, m_main.get(), [this] { m_main->close(); });
    // Only the application's own loop ends on the last window closing.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    // If the loop does not end by itself, it leaves after five seconds with code 1, and the
    // comparison with 0 fails instead of the test hanging.
    giveUp.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(lastClosed.count(), 1);
}

// The player's folder opens from the about window by keys alone: Tab to
// the button and Space, and a screen reader says where it leads.
void TestHelpWindows::folderOpensFromTheKeyboard()
{
    QTemporaryDir files;
    // The folder is given to the constructor, so the pair made by init is replaced by one that
    // knows it.
    m_main.reset();
    m_main = std::make_unique<QWidget>();
    m_main->show();
    const QString folder = files.filePath(QStringLiteral("not yet made"));
    m_windows = new HelpWindows(m_main.get(), folder);
    OpenedUrls opened;
    // Catches file URLs within the program, so that no file manager opens during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    QWidget *about = openAbout();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QAbstractButton *open = button(about, "OpenCardFolder");
    // At most four Tabs, stopping as soon as the button has the focus; if it is not reached, the
    // comparison below fails.
    for (int i = 0; i < 4 && QApplication::focusWidget() != open; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), open);
    QTest::keyClick(open, Qt::Key_Space);
    // Taken back before the checks below, since a failing one returns at once and opened, a local
    // object, goes with it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    QVERIFY(QDir(folder).exists()); // made, so that there is something to open
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(open);
    QVERIFY(read);
    // The caption is "Open the card's &folder"; the name read aloud has to come without the
    // shortcut mark.
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Open the card's folder"));
    QVERIFY(read->text(QAccessible::Description).contains(QDir::toNativeSeparators(folder)));
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
