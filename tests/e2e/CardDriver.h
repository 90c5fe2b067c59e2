// Drives the race card's main window as a player does: finds each control by
// its name and clicks it. Shared by the evening's test and the screenshot.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace card::e2e {

class CardDriver {
public:
    explicit CardDriver(QWidget &window) : window_(window) {}

    // A missing control ends the run: every step after it would mislead.
    template <typename T>
    T *control(const QString &name) const
    {
        T *c = window_.findChild<T *>(name);
        if (!c)
            qFatal("The race card has no control named %s", qPrintable(name));
        return c;
    }

    // The text of a label or a line field.
    QString text(const char *name) const
    {
        QWidget *c = control<QWidget>(QString::fromLatin1(name));
        if (auto *label = qobject_cast<QLabel *>(c))
            return label->text();
        return control<QLineEdit>(QString::fromLatin1(name))->text();
    }

    QLabel *slot(int i) const { return control<QLabel>(QStringLiteral("Runner(%1)").arg(i)); }

    void click(const char *button) const
    {
        QTest::mouseClick(control<QPushButton>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    void getRunners() const { click("GetRunners"); }
    void clickSlot(int i) const { QTest::mouseClick(slot(i), Qt::LeftButton); }

    // Enters the amount, picks the bet type from the list and clicks "Add";
    // the runner is whatever the runner field holds.
    void addBet(const QString &amount, const QString &type) const
    {
        control<QLineEdit>(QStringLiteral("BetAmount"))->setText(amount);
        auto *types = control<QComboBox>(QStringLiteral("BetType"));
        types->setCurrentIndex(types->findText(type));
        click("AddBets");
    }

    QStringList betLines() const
    {
        auto *list = control<QListWidget>(QStringLiteral("BetList"));
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

private:
    QWidget &window_;
};

} // namespace card::e2e
