#include "RulesPanel.h"

#include "RulesText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace card {

RulesPanel::RulesPanel(QPlainTextEdit *text1, QAbstractButton *rulesButton, QObject *parent)
    : QObject(parent), m_text1(text1), m_viewport(text1->viewport())
{
    connect(rulesButton, &QAbstractButton::clicked, this, &RulesPanel::showRules);
    connect(text1, &QPlainTextEdit::textChanged, this, &RulesPanel::textChanged);
    // Presses on the text area itself, not on the scroll bar, which is
    // there for reading the rules to the end.
    m_viewport->installEventFilter(this);
}

void RulesPanel::showRules()
{
    // Filled in while still hidden, so that this is not taken for typing.
    m_text1->setPlainText(rulesText());
    m_text1->move(0, 0);
    m_text1->show();
    m_text1->raise();
    // Keys now reach the panel rather than the fields it covers.
    m_text1->setFocus();
}

void RulesPanel::textChanged()
{
    if (!m_text1->isHidden())
        m_text1->hide();
}

bool RulesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the pointer kept at the start: the filter still sees the
    // viewport's last events while the text field around it is destroyed.
    if (event->type() == QEvent::MouseButtonPress && watched == m_viewport
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_text1->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace card
