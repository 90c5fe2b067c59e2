// What a player would notice of a window's looks without comparing images.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace card::test {

// The controls a player works (buttons, check boxes, fields, drop-downs,
// lists) that stick out past the window's edges, cut off; empty when every
// one lies wholly inside. Labels are left to the golden images: the wide
// ones run to the window's right edge and a little past it by design.
inline QStringList controlsCutOff(const QWidget &window)
{
    QStringList cut;
    const QList<QWidget *> controls = window.findChildren<QWidget *>();
    for (const QWidget *c : controls) {
        const bool worked = qobject_cast<const QAbstractButton *>(c) || qobject_cast<const QLineEdit *>(c)
            || qobject_cast<const QComboBox *>(c) || qobject_cast<const QAbstractItemView *>(c);
        if (!worked || c->isWindow() || c->objectName().isEmpty() || !c->isVisibleTo(&window))
            continue;
        if (!window.rect().contains(QRect(c->mapTo(&window, QPoint(0, 0)), c->size())))
            cut << c->objectName();
    }
    return cut;
}

} // namespace card::test
