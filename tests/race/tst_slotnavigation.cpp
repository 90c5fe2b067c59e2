// Which runner slot each arrow, Home and End reach, over slots filled in
// the patterns a meeting gives: full fields, short fields, gaps.
#include <QTest>

#include "race/SlotNavigation.h"

using namespace card;

// Lets the moves table hold SlotMove values in a column and QFETCH read them back. The macro must
// stand outside any namespace.
Q_DECLARE_METATYPE(card::SlotMove)


// Slots filled as listed: "1-8,11,13" fills 1 to 8, 11 and 13.
static RunnerSlots filledSlots(const QString &listed)
{
    // This variable name compiles only with Qt's slots keyword macro switched off, since the macro
    // would blank it out; Q_SLOTS works either way.
    RunnerSlots slots;
    slots[0].caption = QStringLiteral("Runners");
    for (const QString &part : listed.split(u',', Qt::SkipEmptyParts)) {
        // A part without a dash splits into a single item, which is both first and last: "11"
        // fills just slot 11, "6-8" fills 6, 7 and 8. Numbers must be valid slots from 1 up, as
        // nothing here checks them and 0 would overwrite the header.
        const QStringList ends = part.split(u'-');
        const int first = ends.first().toInt();
        const int last = ends.last().toInt();
        for (int i = first; i <= last; ++i)
            slots[i] = RunnerSlot{QStringLiteral("%1. Runner").arg(i), true};
    }
    return slots;
}

class TestSlotNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moves_data();
    void moves();
    void firstFilled();
};

// The rows assume two columns of ten, 1 to 10 on the left and 11 to 20 on the right, so slots in
// the same row are 10 apart. A move with nowhere to go returns the slot it started from.
void TestSlotNavigation::moves_data()
{
    QTest::addColumn<QString>("filled");
    QTest::addColumn<int>("from");
    QTest::addColumn<SlotMove>("move");
    QTest::addColumn<int>("to");

    QTest::newRow("down the column") << "1-20" << 3 << SlotMove::Down << 4;
    QTest::newRow("up the column") << "1-20" << 14 << SlotMove::Up << 13;
    QTest::newRow("down stops at the column's foot") << "1-20" << 10 << SlotMove::Down << 10;
    QTest::newRow("up stops at the column's head") << "1-20" << 11 << SlotMove::Up << 11;
    QTest::newRow("up from the top stays") << "1-20" << 1 << SlotMove::Up << 1;
    QTest::newRow("down over a gap") << "1-3,6-8" << 3 << SlotMove::Down << 6;
    QTest::newRow("up over a gap") << "1-3,6-8" << 6 << SlotMove::Up << 3;
    QTest::newRow("down from the last of a short field stays") << "1-8" << 8 << SlotMove::Down << 8;
    QTest::newRow("right along the row") << "1-20" << 4 << SlotMove::Right << 14;
    QTest::newRow("left along the row") << "1-20" << 14 << SlotMove::Left << 4;
    QTest::newRow("left from the left column stays") << "1-20" << 4 << SlotMove::Left << 4;
    QTest::newRow("right from the right column stays") << "1-20" << 14 << SlotMove::Right << 14;
    // Slot 7 is in row 7, but the right column holds only rows 1 and 2, so the nearest is 12.
    QTest::newRow("right to the nearest filled row, above") << "1-12" << 7 << SlotMove::Right << 12;
    // From row 2, slots 11 and 13 are each one row away.
    QTest::newRow("right: of two as near, the upper") << "1-10,11,13" << 2 << SlotMove::Right << 11;
    QTest::newRow("right with the right column empty stays") << "1-8" << 5 << SlotMove::Right << 5;
    QTest::newRow("home") << "3-6,12" << 12 << SlotMove::First << 3;
    QTest::newRow("end") << "3-6,12" << 4 << SlotMove::Last << 12;
    QTest::newRow("end from the last stays") << "1-8" << 8 << SlotMove::Last << 8;
}

void TestSlotNavigation::moves()
{
    QFETCH(QString, filled);
    QFETCH(int, from);
    QFETCH(SlotMove, move);
    QFETCH(int, to);
    QCOMPARE(slotAfterMove(filledSlots(filled), from, move), to);
}

void TestSlotNavigation::firstFilled()
{
    // Index 0 holds the header, so it can stand for no runner at all.
    QCOMPARE(firstFilledSlot(filledSlots(QString())), 0);
    QCOMPARE(firstFilledSlot(filledSlots(QStringLiteral("1-20"))), 1);
    QCOMPARE(firstFilledSlot(filledSlots(QStringLiteral("15"))), 15);
}

QTEST_APPLESS_MAIN(TestSlotNavigation)
#include "tst_slotnavigation.moc"
