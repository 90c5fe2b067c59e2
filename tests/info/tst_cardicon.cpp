// The windows' icon draws a size only when asked for it, and must answer
// every request as the icon of all four drawn pixmaps did: the window
// manager sees the same pixels, whatever size and mode it asks for.
#include <QTest>

#include "info/CardPicture.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

using namespace card;

class TestCardIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsDrawnUpFront_data();
    void sameAsDrawnUpFront();
    void sizesListed();
    void drawnOnceForEveryWindow();
};

namespace {

// The icon as the windows had it when every size was drawn before the
// window showed.
QIcon drawnUpFront()
{
    QIcon icon;
    for (int size : kCardIconSizes)
        icon.addPixmap(QPixmap::fromImage(cardIconImage(size)));
    return icon;
}

} // namespace

void TestCardIcon::sameAsDrawnUpFront_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    // Drawn sizes, sizes between them (shrunk from the next larger), sizes
    // beyond the largest, a size that is not square, and the other modes.
    for (int side : {16, 32, 48, 256, 8, 20, 24, 40, 64, 96, 300})
        QTest::addRow("%d pixels", side) << QSize(side, side) << int(QIcon::Normal) << int(QIcon::Off);
    QTest::newRow("wide") << QSize(40, 20) << int(QIcon::Normal) << int(QIcon::Off);
    QTest::newRow("disabled") << QSize(24, 24) << int(QIcon::Disabled) << int(QIcon::Off);
    QTest::newRow("selected") << QSize(32, 32) << int(QIcon::Selected) << int(QIcon::Off);
    QTest::newRow("active") << QSize(48, 48) << int(QIcon::Active) << int(QIcon::Off);
    QTest::newRow("on") << QSize(20, 20) << int(QIcon::Normal) << int(QIcon::On);
}

void TestCardIcon::sameAsDrawnUpFront()
{
    QFETCH(QSize, size);
    QFETCH(int, mode);
    QFETCH(int, state);
    const auto m = QIcon::Mode(mode);
    const auto s = QIcon::State(state);
    const QIcon expected = drawnUpFront();
    const QIcon icon = cardIcon();
    QCOMPARE(icon.actualSize(size, m, s), expected.actualSize(size, m, s));
    QCOMPARE(icon.pixmap(size, m, s).toImage(), expected.pixmap(size, m, s).toImage());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // On a screen of twice the density, as a window manager there asks.
    QCOMPARE(icon.pixmap(size, 2.0, m, s).toImage(), expected.pixmap(size, 2.0, m, s).toImage());
#endif
}

void TestCardIcon::sizesListed()
{
    const QIcon expected = drawnUpFront();
    const QIcon icon = cardIcon();
    QVERIFY(!icon.isNull());
    for (QIcon::Mode m : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State s : {QIcon::Off, QIcon::On})
            QCOMPARE(icon.availableSizes(m, s), expected.availableSizes(m, s));
    }
}

void TestCardIcon::drawnOnceForEveryWindow()
{
    // The help and about windows, built afresh on each opening, take the
    // drawing the main window's icon already made.
    const QIcon mainWindow = cardIcon();
    const qint64 drawn = mainWindow.pixmap(QSize(32, 32)).cacheKey();
    QCOMPARE(cardIcon().pixmap(QSize(32, 32)).cacheKey(), drawn);
    QCOMPARE(mainWindow.pixmap(QSize(32, 32)).cacheKey(), drawn);
}

QTEST_MAIN(TestCardIcon)
#include "tst_cardicon.moc"
