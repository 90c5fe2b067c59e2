#include <QTest>

#include "info/HelpWindows.h"
#include "main_window/DazaRovu.h"
#include "controls/Layout.h"
#include "support/RecordingLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

using namespace card;
using card::test::RecordingLink;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyControlInPlace();
    void stateAfterStartUp();
    void shutDownOrderAndSettings();
    void positionComesBack();
    void onTop();
    void missingLinkIsToldOnce();

private:
    QTemporaryDir dir;
};

void TestMainWindow::initTestCase()
{
    // The window reads and writes its files in the working directory.
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TestMainWindow::everyControlInPlace()
{
    RecordingLink link;
    DazaRovu w(link);
    QCOMPARE(w.objectName(), QStringLiteral("DazaRovu"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Corvenna Race Card V.4"));
    // The inside is the window's size, so the bottom row of buttons fits.
    QCOMPARE(w.size(), QSize(250, 441));
    for (const ControlSpec &spec : mainWindowControls()) {
        const QString name = QString::fromLatin1(spec.name);
        QWidget *c = w.findChild<QWidget *>(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(c->geometry(), QRect(toPixels(spec.left), toPixels(spec.top), toPixels(spec.width),
                                      toPixels(spec.height)));
    }
    // Slots 3 and 13 share the third row; rows step by 12 pixels from 16.
    for (int r : {3, 13}) {
        QWidget *slot = w.findChild<QWidget *>(QStringLiteral("Runner(%1)").arg(r));
        QCOMPARE(slot->y(), toPixels(180 * 3 + 60));
        QCOMPARE(slot->height(), toPixels(200));
    }
    // No visible control is cut off under the bottom edge.
    for (QWidget *c : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!c->isHidden())
            QVERIFY2(c->geometry().bottom() < w.height(), qPrintable(c->objectName()));
    }
}

void TestMainWindow::stateAfterStartUp()
{
    RecordingLink link;
    DazaRovu w(link);
    QCOMPARE(link.calls, QStringList({"InitDDE", "DapiRegister"}));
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
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("Text1"))->isHidden());
}

void TestMainWindow::shutDownOrderAndSettings()
{
    QFile::remove(QStringLiteral("DazaRovu.ini"));
    RecordingLink link;
    DazaRovu w(link);
    QSignalSpy ended(&w, &DazaRovu::shutDown);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("Help")), Qt::LeftButton);
    auto *help = w.findChild<HelpWindows *>();
    QVERIFY(help->helpWindow());
    w.close();
    QVERIFY(!help->helpWindow());
    w.close(); // a second close runs nothing again
    QCOMPARE(ended.count(), 1);
    QVERIFY(!w.isVisible());
    QCOMPARE(link.calls, QStringList({"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    QFile ini(QStringLiteral("DazaRovu.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().startsWith("[Corvenna Race Card Program]\r\n"));
}

void TestMainWindow::positionComesBack()
{
    QFile ini(QStringLiteral("DazaRovu.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Corvenna Race Card Program]\r\n 1500\r\n 3000\r\n\r\n");
    ini.close();
    RecordingLink link;
    DazaRovu w(link);
    QCOMPARE(w.pos(), QPoint(200, 100));
    w.move(30, 40);
    w.close();
    DazaRovu again(link);
    QCOMPARE(again.pos(), QPoint(30, 40));
}

void TestMainWindow::onTop()
{
    RecordingLink link;
    DazaRovu w(link);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect before = w.geometry();
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("StayOnTop"));
    box->click();
    QVERIFY(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), before);
    box->click();
    QVERIFY(!(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(w.geometry(), before);
}

void TestMainWindow::missingLinkIsToldOnce()
{
    RecordingLink present;
    DazaRovu ok(present);
    ok.warnIfLinkMissing();
    QVERIFY(!ok.findChild<QMessageBox *>());

    RecordingLink missing;
    missing.isAvailable = false;
    DazaRovu w(missing);
    w.warnIfLinkMissing();
    auto *box = w.findChild<QMessageBox *>(QStringLiteral("LinkMissing"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal()); // the window stays usable
    QVERIFY(box->text().contains(QStringLiteral("\"Get Runners\" and \"Send\" will not work")));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
