#include <QTest>

#include "info/RulesPanel.h"
#include "info/RulesText.h"
#include "controls/ControlFactory.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <memory>

using namespace card;

// The panel on a window built from the main window's own layout table, so
// that "covers every control" means every control the player can see.
class TestRulesPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void coversEveryControl();
    void hidesOnClickOnText();
    void staysForScrolling();
    void keys_data();
    void keys();
    void reopensWithFreshRules();

private:
    void clickRules();

    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit *m_text1 = nullptr;
    QAbstractButton *m_rules = nullptr;
};

void TestRulesPanel::initTestCase()
{
    m_window = std::make_unique<QWidget>();
    applyWindowSpec(m_window.get(), mainWindowSpec());
    createControls(m_window.get(), mainWindowControls());
    m_text1 = control<QPlainTextEdit>(m_window.get(), "Text1");
    m_rules = control<QAbstractButton>(m_window.get(), "Command1");
    // A control the window adds after its table lies above the table's rows.
    auto *late = new QLabel(QStringLiteral("late"), m_window.get());
    late->setObjectName(QStringLiteral("late"));
    late->setGeometry(20, 20, 60, 20);
    new RulesPanel(m_text1, m_rules, m_window.get());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestRulesPanel::init()
{
    // Back where the window keeps it until "Rules" is clicked.
    m_text1->hide();
    m_text1->move(toPixels(9540), 0);
    m_text1->setPlainText(QStringLiteral("Text1"));
}

void TestRulesPanel::clickRules()
{
    QTest::mouseClick(m_rules, Qt::LeftButton);
    QVERIFY(m_text1->isVisible());
}

void TestRulesPanel::coversEveryControl()
{
    // Every control the panel is to cover lies inside the window it opens over.
    QCOMPARE(test::controlsCutOff(*m_window), QStringList());
    clickRules();
    QCOMPARE(m_text1->toPlainText(), rulesText());
    QCOMPARE(m_text1->document()->blockCount(), 1);
    // Keys go to the panel, not to the fields beneath it.
    QCOMPARE(QApplication::focusWidget(), m_text1);
    QVERIFY(m_text1->geometry().contains(m_window->rect()));

    // Whatever the player could point at, the panel is what is there.
    const auto isPanel = [this](QWidget *w) { return w == m_text1 || (w && m_text1->isAncestorOf(w)); };
    int checked = 0;
    for (QWidget *child : m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect seen = child->geometry() & m_window->rect();
        if (child == m_text1 || child->isHidden() || seen.isEmpty())
            continue;
        for (const QPoint p : {seen.center(), seen.topLeft(), seen.bottomRight()})
            QVERIFY2(isPanel(m_window->childAt(p)), qPrintable(child->objectName()));
        ++checked;
    }
    QVERIFY(checked > 20);
    const QRect rules = m_rules->geometry();
    for (const QPoint p : {rules.topLeft(), rules.topRight(), rules.bottomLeft(), rules.bottomRight()})
        QVERIFY(isPanel(m_window->childAt(p)));
}

void TestRulesPanel::hidesOnClickOnText()
{
    clickRules();
    QTest::mouseClick(m_text1->viewport(), Qt::LeftButton, {}, QPoint(40, 300));
    QVERIFY(m_text1->isHidden());
    QCOMPARE(m_text1->toPlainText(), rulesText());
}

void TestRulesPanel::staysForScrolling()
{
    clickRules();
    QScrollBar *bar = m_text1->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the rules should be longer than the panel");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
    QVERIFY(m_text1->isVisible());
    QVERIFY(bar->value() > 0);
}

void TestRulesPanel::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hides");
    QTest::newRow("letter") << int(Qt::Key_X) << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << true;
    QTest::newRow("arrow, reading on") << int(Qt::Key_Down) << false;
    QTest::newRow("page down, reading on") << int(Qt::Key_PageDown) << false;
}

void TestRulesPanel::keys()
{
    QFETCH(int, key);
    QFETCH(bool, hides);
    clickRules();
    QTest::keyClick(m_text1, Qt::Key(key));
    QCOMPARE(m_text1->isHidden(), hides);
}

void TestRulesPanel::reopensWithFreshRules()
{
    clickRules();
    QTest::keyClicks(m_text1, QStringLiteral("abc"));
    QVERIFY(m_text1->isHidden());
    QVERIFY(m_text1->toPlainText() != rulesText());

    clickRules();
    QCOMPARE(m_text1->toPlainText(), rulesText());
    QCOMPARE(m_text1->pos(), QPoint(0, 0));
    QCOMPARE(m_text1->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestRulesPanel)
#include "tst_rulespanel.moc"
