#include "ButtonLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace card {

namespace {

class ButtonLabelAccessible : public QAccessibleWidget {
public:
    explicit ButtonLabelAccessible(ButtonLabel *label) : QAccessibleWidget(label, QAccessible::Button) {}

    ButtonLabel *label() const { return static_cast<ButtonLabel *>(widget()); }
    bool isButton() const { return !label()->text().isEmpty(); }

    QAccessible::Role role() const override { return isButton() ? QAccessible::Button : QAccessible::StaticText; }

    // An empty runner slot is nothing a player can read or press: out of
    // the tree a screen reader walks until a runner fills it.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!isButton())
            state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = label()->accessibleName();
            return name.isEmpty() ? label()->text().trimmed() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (!isButton())
            return {};
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            if (isButton())
                label()->press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *buttonLabelAccessible(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<ButtonLabel *>(object))
        return new ButtonLabelAccessible(label);
    return nullptr;
}

} // namespace

ButtonLabel::ButtonLabel(QWidget *parent) : ClickLabel(parent)
{
    static const bool installed = (QAccessible::installFactory(buttonLabelAccessible), true);
    Q_UNUSED(installed);
}

void ButtonLabel::press()
{
    Q_EMIT pressed(Qt::LeftButton);
    Q_EMIT clicked();
}

void ButtonLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!text().isEmpty() && !event->isAutoRepeat()) {
            press();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    ClickLabel::keyPressEvent(event);
}

void ButtonLabel::paintEvent(QPaintEvent *event)
{
    ClickLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A plain outline in the text's colour, inside the label and clear of
    // its last row, which the slot below overlaps: the slot keeps its own
    // colour, as a style's tinted focus frame would not let it.
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawRect(rect().adjusted(0, 0, -1, -2));
}

} // namespace card
