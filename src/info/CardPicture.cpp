#include "CardPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace card {

namespace {

void drawScene(QPainter &p, const QRectF &r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(0x7E, 0xC8, 0xF0));
    sky.setColorAt(1.0, QColor(0xE8, 0xF6, 0xFF));
    p.fillRect(r, sky);

    const qreal turfTop = r.top() + r.height() * 0.72;
    p.fillRect(QRectF(r.left(), turfTop, r.width(), r.bottom() - turfTop), QColor(0x3C, 0xA0, 0x3C));

    // The white running rail along the far side of the track.
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, r.width() / 45.0)));
    const qreal railTop = turfTop - r.height() * 0.06;
    p.drawLine(QPointF(r.left(), railTop), QPointF(r.right(), railTop));
    for (qreal x = r.left() + r.width() / 8; x < r.right(); x += r.width() / 4)
        p.drawLine(QPointF(x, railTop), QPointF(x, turfTop));
}

// A horseshoe open at the top, the way it is hung for luck.
void drawHorseshoe(QPainter &p, const QRectF &r)
{
    const QPointF centre(r.center().x(), r.top() + r.height() * 0.42);
    const qreal outer = r.width() * 0.36;
    const qreal thickness = outer * 0.36;
    const qreal mid = outer - thickness / 2;

    QPainterPath arc;
    const QRectF midBox(centre.x() - mid, centre.y() - mid, 2 * mid, 2 * mid);
    arc.arcMoveTo(midBox, 60);
    arc.arcTo(midBox, 60, -300);

    p.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), thickness + 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    p.setPen(QPen(QColor(0xD4, 0xAF, 0x37), thickness, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);

    // Nail holes, evenly along each arm.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x3C, 0x14));
    const qreal hole = qMax<qreal>(1.0, thickness * 0.16);
    const double pi = std::acos(-1.0);
    for (int degrees : {40, 5, -30, -150, -185, -220}) {
        const double a = degrees * pi / 180.0;
        const QPointF at(centre.x() + mid * std::cos(a), centre.y() - mid * std::sin(a));
        p.drawEllipse(at, hole, hole);
    }
}

} // namespace

QPixmap cardPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    drawScene(p, r);
    drawHorseshoe(p, r);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pixmap;
}

} // namespace card
