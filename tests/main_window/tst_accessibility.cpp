// What assistive technology, such as a screen reader, learns of the main
// window through Qt's accessibility layer: every control a player uses by
// a name and a role, and the labels that a player presses as buttons with a
// press action that does what a click does.
#include <QTest>

#include "support/WindowFixture.h"

#include <QAccessible>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace card;
using card::test::WindowDriver;

Q_DECLARE_METATYPE(QAccessible::Role)

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void namesAndRoles_data();
    void namesAndRoles();
    void runnerSlots();
    void pressingARunnerShowsItsDetails();
    void pressingAmountAddsTheQuickStake();
    void totalSaysWhatItIs();
    void everythingAScreenReaderMeetsIsNamed();

private:
    const WindowDriver &driver() const { return fixture->driver(); }
    QAccessibleInterface *accessible(const char *name) const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(driver().control(name));
        if (!iface)
            qFatal("%s has no accessible interface", name);
        return iface;
    }
    void press(const char *name) const
    {
        QAccessibleActionInterface *actions = accessible(name)->actionInterface();
        QVERIFY2(actions, name);
        QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), name);
        actions->doAction(QAccessibleActionInterface::pressAction());
    }

    QTemporaryDir dir;
    std::unique_ptr<card::test::WindowFixture> fixture;
};

static const QByteArray kRunners = "Tote: Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.\r\n"
                                   "Tote: \xa0Horse #3. Flash Harry: quick out of the stalls\r\n"
                                   "Tote: \xa0" "FormGuide: 2-1-1\r\n";

void TestAccessibility::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestAccessibility::init()
{
    fixture = std::make_unique<card::test::WindowFixture>(dir.path());
    fixture->link().chatText = kRunners;
    QVERIFY(fixture->showActive());
}

void TestAccessibility::cleanup()
{
    fixture.reset();
}

void TestAccessibility::namesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<bool>("labelled"); // the caption over it is its label too
    const auto row = [](const char *control, const char *name, QAccessible::Role role, bool labelled = false) {
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(name) << role << labelled;
    };
    row("BetAmount", "Amount", QAccessible::EditableText, true);
    row("AmountLabel(0)", "Amount", QAccessible::Button);
    row("HorseToBack", "Runner", QAccessible::EditableText, true);
    row("BetType", "Bet Type", QAccessible::ComboBox, true);
    row("AddBets", "Add", QAccessible::Button);
    row("BetList", "Bets", QAccessible::List);
    row("DeleteBet", "Delete", QAccessible::Button);
    row("ClearBet", "Clear", QAccessible::Button);
    row("SendBet", "Send", QAccessible::Button);
    row("TotalBet", "Total Bet: 0", QAccessible::StaticText);
    row("HostName", "Name of Bookie", QAccessible::EditableText, true);
    row("GetRunners", "Get Runners", QAccessible::Button);
    row("Help", "Help", QAccessible::Button);
    row("Command1", "Rules", QAccessible::Button);
    row("StayOnTop", "On Top", QAccessible::CheckBox);
    row("FormDisp", "Runner details", QAccessible::StaticText);
    row("ThisHorse", "No runner shown", QAccessible::StaticText);
    row("Label2", "Total Bet", QAccessible::StaticText); // shown as " Total Bet"
}

void TestAccessibility::namesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(bool, labelled);
    QAccessibleInterface *iface = accessible(control.toLatin1().constData());
    QCOMPARE(iface->role(), role);
    if (labelled) {
        QStringList labels;
        for (const auto &relation : iface->relations(QAccessible::Label))
            labels << relation.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList{name});
    }
#ifdef Q_OS_UNIX
    // Qt on Linux names a drop-down by its text, and a screen reader names
    // it by its label, checked above.
    if (role == QAccessible::ComboBox)
        return;
#endif
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// A filled slot is a button named by its caption; an empty one is the
// window showing through, with nothing to press, and out of the tree a
// screen reader walks.
void TestAccessibility::runnerSlots()
{
    driver().getRunners();
    QAccessibleInterface *filled = accessible("Runner(3)");
    QCOMPARE(filled->role(), QAccessible::Button);
    QCOMPARE(filled->text(QAccessible::Name), QStringLiteral("3. Flash Harry"));
    QVERIFY(filled->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QVERIFY(filled->state().focusable);
    QVERIFY(!filled->state().invisible);

    QAccessibleInterface *empty = accessible("Runner(4)");
    QCOMPARE(empty->role(), QAccessible::StaticText);
    QVERIFY(empty->text(QAccessible::Name).isEmpty());
    QVERIFY(!empty->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QVERIFY(empty->state().invisible);
}

void TestAccessibility::pressingARunnerShowsItsDetails()
{
    press("GetRunners");
    QTRY_COMPARE(driver().text("Runner(3)"), QStringLiteral("3. Flash Harry")); // a button's press is animated
    press("Runner(3)");
    QCOMPARE(driver().text("ThisHorse"), QStringLiteral("3. Flash Harry"));
    QCOMPARE(driver().text("HorseToBack"), QStringLiteral(" 3"));
    QAccessibleInterface *details = accessible("FormDisp");
    QCOMPARE(details->text(QAccessible::Name), QStringLiteral("Details of 3. Flash Harry"));
    QCOMPARE(details->text(QAccessible::Description), driver().text("FormDisp"));
    QVERIFY(driver().text("FormDisp").endsWith(QStringLiteral("FormGuide: 2-1-1")));
}

// As left clicks do: the first press on the empty field gives 0, each
// next one adds 10. The caption takes the keyboard's focus, and its
// description tells the keys and the other buttons' stakes, and after a
// key press the amount they led to.
void TestAccessibility::pressingAmountAddsTheQuickStake()
{
    QAccessibleInterface *caption = accessible("AmountLabel(0)");
    QVERIFY(caption->state().focusable);
    press("AmountLabel(0)");
    QCOMPARE(driver().text("BetAmount"), QStringLiteral("0"));
    press("AmountLabel(0)");
    press("AmountLabel(0)");
    QCOMPARE(driver().text("BetAmount"), QStringLiteral("20"));
    const QString description = caption->text(QAccessible::Description);
    for (const char *told : {"10", "50", "100", "Space", "Shift", "Ctrl"})
        QVERIFY2(description.contains(QLatin1String(told)), qPrintable(description));

    driver().key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(caption->state().focused);
    driver().key(Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(driver().text("BetAmount"), QStringLiteral("70"));
    QVERIFY2(caption->text(QAccessible::Description).startsWith(QLatin1String("The amount is 70.")),
             qPrintable(caption->text(QAccessible::Description)));
}

void TestAccessibility::totalSaysWhatItIs()
{
    driver().addBet(QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("Win"));
    driver().addBet(QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("Show"));
    QCOMPARE(driver().text("TotalBet"), QStringLiteral(" 42"));
    QCOMPARE(accessible("TotalBet")->text(QAccessible::Name), QStringLiteral("Total Bet: 42"));
    driver().click("ClearBet");
    QCOMPARE(accessible("TotalBet")->text(QAccessible::Name), QStringLiteral("Total Bet: 0"));
}

// Every element a screen reader walks to, as Windows' UI Automation walks
// Qt's tree (it skips what is invisible), has a name without stray spaces:
// before the runners come, once they are there and once one is shown.
void TestAccessibility::everythingAScreenReaderMeetsIsNamed()
{
    const auto check = [this](const char *stage) {
        QStringList faults;
        std::vector<QAccessibleInterface *> todo{QAccessible::queryAccessibleInterface(&fixture->window())};
        while (!todo.empty()) {
            QAccessibleInterface *element = todo.back();
            todo.pop_back();
            const QString name = element->text(QAccessible::Name);
            const QString what = element->object() ? element->object()->objectName() : QStringLiteral("?");
            if (name.isEmpty())
                faults << what + QStringLiteral(" has no name");
            else if (name != name.trimmed() || name.contains(QLatin1String("  ")))
                faults << what + QStringLiteral(" is named \"%1\"").arg(name);
            for (int i = 0; i < element->childCount(); ++i) {
                if (QAccessibleInterface *child = element->child(i); child && !child->state().invisible)
                    todo.push_back(child);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1String(stage) + QLatin1String(": ") + faults.join(QStringLiteral("; "))));
    };
    check("before Get Runners");
    driver().getRunners();
    check("after Get Runners");
    driver().click("Runner(3)");
    QCOMPARE(driver().text("ThisHorse"), QStringLiteral("3. Flash Harry"));
    check("runner 3 shown");
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
