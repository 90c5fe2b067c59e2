#include "ButtonLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

#include <optional>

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

// The button that a key press on the label stands for, if any. Enter on
// the keypad counts as Enter.
std::optional<Qt::MouseButton> buttonOfKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        break;
    default:
        return std::nullopt;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier)
        return Qt::LeftButton;
    if (modifiers == Qt::ShiftModifier)
        return Qt::RightButton;
    if (modifiers == Qt::ControlModifier)
        return Qt::MiddleButton;
    return std::nullopt;
}

} // namespace

ButtonLabel::ButtonLabel(QWidget *parent) : ClickLabel(parent)
{
    static const bool installed = (QAccessible::installFactory(buttonLabelAccessible), true);
    Q_UNUSED(installed);
}

void ButtonLabel::press(Qt::MouseButton button)
{
    Q_EMIT pressed(button);
    if (button == Qt::LeftButton)
        Q_EMIT clicked();
}

void ButtonLabel::keyPressEvent(QKeyEvent *event)
{
    const std::optional<Qt::MouseButton> button = buttonOfKey(*event);
    if (button && !text().isEmpty() && !event->isAutoRepeat()) {
        press(*button);
        event->accept();
        return;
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
    // colour, as a style's tinted focus frame would not let it. Inside a
    // border of the same colour, it makes the border twice as thick.
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int inset = frameWidth();
    painter.drawRect(rect().adjusted(inset, inset, -1 - inset, -2 - inset));
}

} // namespace card
