/*
 * Emits pressed() for any mouse button, but clicked() only when the left one is released inside
 * the label.
 */
#include "ClickLabel.h"

#include <QMouseEvent>

namespace card {

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event->button());
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT clicked();
    event->accept();
}

} // namespace card
