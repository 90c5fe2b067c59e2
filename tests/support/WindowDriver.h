// Drives a window as a person does: finds each control by its name, clicks
// buttons and runner slots, types into the field that has the keyboard
// focus and moves on with Tab. Shared by the window tests, the evening
// played end to end and the screenshot.
//
// Typing needs the window shown and active, as it is for a player: only an
// active window moves the focus, and a field settles what was typed when
// the focus leaves it. showActive() does that.
#pragma once

#include "betting/SendProgress.h"
#include "support/Slowness.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace card::test {

class WindowDriver {
public:
    explicit WindowDriver(QWidget &window) : window_(window) {}

    QWidget &window() const { return window_; }

    // A missing control ends the run: every step after it would mislead.
    template <typename T = QWidget>
    T *control(const QString &name) const
    {
        T *c = window_.findChild<T *>(name);
        if (!c)
            qFatal("The window has no control named %s", qPrintable(name));
        return c;
    }
    template <typename T = QWidget>
    T *control(const char *name) const
    {
        return control<T>(QString::fromLatin1(name));
    }

    // The text of a label, a line field or a drop-down's field.
    QString text(const char *name) const
    {
        QWidget *c = control(name);
        if (auto *label = qobject_cast<QLabel *>(c))
            return label->text();
        if (auto *combo = qobject_cast<QComboBox *>(c))
            return combo->currentText();
        return control<QLineEdit>(name)->text();
    }

    QLabel *slot(int i) const { return control<QLabel>(QStringLiteral("Runner(%1)").arg(i)); }

    // Shows the window and waits until it is the active one; false when the
    // platform never activates it.
    bool showActive() const
    {
        window_.show();
        window_.activateWindow();
        // Not qWaitForWindowActive alone: it is content with a window of
        // this one's (the send's progress window) being the active one.
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window_; });
    }

    void click(const char *name) const { QTest::mouseClick(control(name), Qt::LeftButton); }
    void getRunners() const { click("GetRunners"); }
    void clickSlot(int i) const { QTest::mouseClick(slot(i), Qt::LeftButton); }

    // The control with the keyboard focus; keys go there, as they do for a
    // player. Ends the run when nothing has it: the window is not active.
    static QWidget *focused()
    {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            qFatal("No control has the keyboard focus; is the window shown and active?");
        return w;
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
    }
    // Types text key by key; a "\b" in it is a Backspace.
    static void keys(const QString &text)
    {
        const QStringList parts = text.split(u'\b');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                key(Qt::Key_Backspace);
            QTest::keyClicks(focused(), parts[i]);
        }
    }
    static void tab() { key(Qt::Key_Tab); }

    // Clicks into a field (the text part of a drop-down), selects what it
    // holds and types text over it; the focus stays in the field.
    void typeInto(const char *name, const QString &text) const
    {
        QWidget *c = control(name);
        if (auto *combo = qobject_cast<QComboBox *>(c))
            c = combo->lineEdit();
        // A click into a window behind another (the send's progress window)
        // brings it to the front first, as it does for a player.
        if (QApplication::activeWindow() != &window_ && !showActive())
            qFatal("The window never became active");
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
        key(Qt::Key_A, Qt::ControlModifier);
        keys(text);
    }
    // Types into a field and moves on with Tab.
    void enter(const char *name, const QString &text) const
    {
        typeInto(name, text);
        tab();
    }

    // Types the amount, the runner and the bet type, then clicks "Add".
    void addBet(const QString &amount, const QString &runner, const QString &type) const
    {
        enter("BetAmount", amount);
        enter("HorseToBack", runner);
        enter("BetType", type);
        click("AddBets");
    }

    QListWidget *betList() const { return control<QListWidget>("BetList"); }
    QStringList betLines() const
    {
        QStringList lines;
        for (int i = 0; i < betList()->count(); ++i)
            lines << betList()->item(i)->text();
        return lines;
    }
    // The row the list highlights, -1 for none.
    int highlightedBet() const
    {
        const QList<QListWidgetItem *> selected = betList()->selectedItems();
        return selected.size() == 1 ? betList()->row(selected.first()) : -1;
    }
    void clickBet(int row) const
    {
        QListWidget *list = betList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // A click on "Send" returns at once and the send goes on from the event
    // loop; a test that checks what went, or what the player was told, first
    // lets it end. False when it is still going after timeoutMs (times the
    // machine's slowness).
    bool waitForSendToEnd(int timeoutMs = 20000) const
    {
        const auto *progress = window_.findChild<card::SendProgress *>();
        return progress && QTest::qWaitFor([progress] { return !progress->isSending(); }, timeoutMs * slowness());
    }

private:
    QWidget &window_;
};

} // namespace card::test
