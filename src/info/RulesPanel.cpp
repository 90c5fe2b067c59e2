#include "RulesPanel.h"

#include "RulesText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace card {

RulesPanel::RulesPanel(QPlainTextEdit *rulesField, QAbstractButton *rulesButton, QObject *parent)
    : QObject(parent), rulesField_(rulesField), textArea_(rulesField->viewport())
{
    connect(rulesButton, &QAbstractButton::clicked, this, &RulesPanel::showRules);
    connect(rulesField, &QPlainTextEdit::textChanged, this, &RulesPanel::textChanged);
    // Presses on the text area itself, not on the scroll bar, which is
    // there for reading the rules to the end.
    textArea_->installEventFilter(this);
}

void RulesPanel::showRules()
{
    // Filled in while still hidden, so that this is not taken for typing.
    rulesField_->setPlainText(rulesText());
    rulesField_->move(0, 0);
    rulesField_->show();
    rulesField_->raise();
    // Keys now reach the panel rather than the fields it covers.
    rulesField_->setFocus();
}

void RulesPanel::textChanged()
{
    if (!rulesField_->isHidden())
        rulesField_->hide();
}

bool RulesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the pointer kept at the start: the filter still sees the
    // viewport's last events while the text field around it is destroyed.
    if (event->type() == QEvent::MouseButtonPress && watched == textArea_
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        rulesField_->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace card
