#include "RulesPanel.h"

#include "RulesText.h"
#include "controls/ControlFactory.h"
#include "controls/ControlNames.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace card {

RulesPanel::RulesPanel(QWidget *window, QAbstractButton *rulesButton, QObject *parent)
    : QObject(parent), window_(window)
{
    connect(rulesButton, &QAbstractButton::clicked, this, &RulesPanel::showRules);
}

void RulesPanel::makeRulesField()
{
    rulesField_ = qobject_cast<QPlainTextEdit *>(
        createControl(window_, controlRow(mainWindowControls(), controlName::kRulesText)));
    Q_ASSERT(rulesField_);
    textArea_ = rulesField_->viewport();
    connect(rulesField_, &QPlainTextEdit::textChanged, this, &RulesPanel::textChanged);
    // Presses on the text area itself, not on the scroll bar, which is
    // there for reading the rules to the end.
    textArea_->installEventFilter(this);
}

void RulesPanel::showRules()
{
    if (!rulesField_)
        makeRulesField();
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
    // Compared with the pointer kept when the field was made: the filter
    // still sees the viewport's last events while the field around it is
    // destroyed.
    if (event->type() == QEvent::MouseButtonPress && watched == textArea_
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        rulesField_->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace card
