/*
 * Drives the rules panel with simulated mouse clicks and key presses in one window that is built
 * once and shared by the tests. The edit field appears only with the first click on the button, so
 * clickRules() looks it up by name after clicking, and init() puts it back out of sight with other
 * text before the next test. The slots run in the order they are declared, which is why
 * madeOnFirstUse() stands first: it needs a window in which the field has not been made.
 */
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
    void madeOnFirstUse();
    void coversEveryControl();
    void hidesOnClickOnText();
    void staysForScrolling();
    void keys_data();
    void keys();
    void reopensWithFreshRules();

private:
    void clickRules();

    std::unique_ptr<QWidget> m_window;
    RulesPanel *m_panel = nullptr;
    // Null until the first clickRules(), which init() relies on. The field is a child of the
    // window, so the window deletes it.
    QPlainTextEdit *m_rulesField = nullptr;
    QAbstractButton *m_rulesButton = nullptr;
};

void TestRulesPanel::initTestCase()
{
    m_window = std::make_unique<QWidget>();
    applyWindowRow(m_window.get(), mainWindowRow());
    createControls(m_window.get(), mainWindowControls());
    m_rulesButton = control<QAbstractButton>(m_window.get(), "Command1");
    // A control the window adds after its table lies above the table's rows.
    auto *late = new QLabel(QStringLiteral("late"), m_window.get());
    late->setObjectName(QStringLiteral("late"));
    late->setGeometry(20, 20, 60, 20);
    m_panel = new RulesPanel(m_window.get(), m_rulesButton, m_window.get());
    // Shown and active before the tests run: coversEveryControl() asks for the focus widget, and
    // there is none while no window of the application is active.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestRulesPanel::init()
{
    // Back where the window keeps it until "Rules" is clicked.
    if (!m_rulesField)
        return;
    m_rulesField->hide();
    // Away from the corner and with other text, so that finding position (0, 0) and the rules
    // later shows that the click set them.
    m_rulesField->move(toPixels(9540), 0);
    m_rulesField->setPlainText(QStringLiteral("Text1"));
}

void TestRulesPanel::clickRules()
{
    QTest::mouseClick(m_rulesButton, Qt::LeftButton);
    m_rulesField = control<QPlainTextEdit>(m_window.get(), "Text1");
    QVERIFY(m_rulesField->isVisible());
}

void TestRulesPanel::madeOnFirstUse()
{
    // Runs first: nothing has clicked "Rules" yet.
    QVERIFY(!m_window->findChild<QPlainTextEdit *>(QStringLiteral("Text1")));
    QVERIFY(!m_panel->rulesField());
    clickRules();
    QCOMPARE(m_panel->rulesField(), m_rulesField);
    QCOMPARE(m_rulesField->parentWidget(), m_window.get());
    // Made once: a second click shows the same field.
    QTest::mouseClick(m_rulesField->viewport(), Qt::LeftButton, {}, QPoint(40, 300));
    QVERIFY(m_rulesField->isHidden());
    QTest::mouseClick(m_rulesButton, Qt::LeftButton);
    QCOMPARE(m_window->findChildren<QPlainTextEdit *>(QStringLiteral("Text1")).size(), 1);
    QVERIFY(m_rulesField->isVisible());
}

void TestRulesPanel::coversEveryControl()
{
    // Every control the panel is to cover lies inside the window it opens over.
    QCOMPARE(test::controlsCutOff(*m_window), QStringList());
    clickRules();
    QCOMPARE(m_rulesField->toPlainText(), rulesText());
    QCOMPARE(m_rulesField->document()->blockCount(), 1);
    // Keys go to the panel, not to the fields beneath it.
    QCOMPARE(QApplication::focusWidget(), m_rulesField);
    QVERIFY(m_rulesField->geometry().contains(m_window->rect()));

    // Whatever the player could point at, the panel is what is there.
    const auto isPanel = [this](QWidget *w) { return w == m_rulesField || (w && m_rulesField->isAncestorOf(w)); };
    int checked = 0;
    for (QWidget *child : m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only the part inside the window counts; a child with no part there, like a hidden one,
        // cannot be pointed at.
        const QRect seen = child->geometry() & m_window->rect();
        if (child == m_rulesField || child->isHidden() || seen.isEmpty())
            continue;
        // childAt() gives the deepest widget, so the viewport or a scroll bar inside the field
        // passes too. bottomRight() is the last pixel inside: for the late label at (20, 20), 60
        // by 20, it is (79, 39).
        for (const QPoint p : {seen.center(), seen.topLeft(), seen.bottomRight()})
            QVERIFY2(isPanel(m_window->childAt(p)), qPrintable(child->objectName()));
        ++checked;
    }
    // A loop that skipped its children would pass without testing anything, so at least 21 must
    // have been looked at.
    QVERIFY(checked > 20);
    const QRect rules = m_rulesButton->geometry();
    for (const QPoint p : {rules.topLeft(), rules.topRight(), rules.bottomLeft(), rules.bottomRight()})
        QVERIFY(isPanel(m_window->childAt(p)));
}

void TestRulesPanel::hidesOnClickOnText()
{
    clickRules();
    QTest::mouseClick(m_rulesField->viewport(), Qt::LeftButton, {}, QPoint(40, 300));
    QVERIFY(m_rulesField->isHidden());
    QCOMPARE(m_rulesField->toPlainText(), rulesText());
}

void TestRulesPanel::staysForScrolling()
{
    clickRules();
    QScrollBar *bar = m_rulesField->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the rules should be longer than the panel");
    // Low on the bar, below a slider that still stands at the top, so the click scrolls down. It
    // lands on the bar and not on the viewport, where a click closes the panel.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
    QVERIFY(m_rulesField->isVisible());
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

// init() runs before each data row too, so each key meets a newly opened panel and one row's
// typing does not reach the next.
void TestRulesPanel::keys()
{
    QFETCH(int, key);
    QFETCH(bool, hides);
    clickRules();
    QTest::keyClick(m_rulesField, Qt::Key(key));
    QCOMPARE(m_rulesField->isHidden(), hides);
}

void TestRulesPanel::reopensWithFreshRules()
{
    clickRules();
    QTest::keyClicks(m_rulesField, QStringLiteral("abc"));
    QVERIFY(m_rulesField->isHidden());
    // The keys edit the text as well as hide the field, so the second click has something to put
    // right.
    QVERIFY(m_rulesField->toPlainText() != rulesText());

    clickRules();
    QCOMPARE(m_rulesField->toPlainText(), rulesText());
    QCOMPARE(m_rulesField->pos(), QPoint(0, 0));
    QCOMPARE(m_rulesField->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestRulesPanel)
#include "tst_rulespanel.moc"
