#include "CardPicture.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <cmath>
#include <iterator>
#include <memory>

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

// A horseshoe open at the top, the way it is hung for luck, round centre
// with outer radius outer. Nail holes only where they show.
void drawHorseshoe(QPainter &p, QPointF centre, qreal outer, bool nailHoles)
{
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
    if (!nailHoles)
        return;

    // Evenly along each arm.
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
    drawHorseshoe(p, QPointF(r.center().x(), r.top() + r.height() * 0.42), r.width() * 0.36, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pixmap;
}

QImage cardIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A square of turf with rounded corners, so that the shoe shows on any
    // title bar, light or dark.
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0xA0, 0x3C));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // The shoe reaches from about 0.89 of its outer radius above its centre
    // to its outer radius below, so this centres it in the square.
    const qreal outer = s * 0.42;
    drawHorseshoe(p, QPointF(s / 2, s / 2 - outer * 0.055), outer, size >= 32);
    return image;
}

namespace {

// The drawn sizes, in the order of kCardIconSizes; null until asked for.
using IconDrawings = std::array<QPixmap, std::size(kCardIconSizes)>;

// One set of drawings for every icon alive, so that the help and about
// windows, built afresh on each opening, reuse the main window's.
std::shared_ptr<IconDrawings> sharedDrawings()
{
    static std::weak_ptr<IconDrawings> shared;
    std::shared_ptr<IconDrawings> drawings = shared.lock();
    if (!drawings) {
        drawings = std::make_shared<IconDrawings>();
        shared = drawings;
    }
    return drawings;
}

// Draws each of kCardIconSizes when it is first asked for, and picks and
// scales among them as Qt's icon of added pixmaps would: the smallest size
// that covers the request, else the largest, shrunk to fit; modes other
// than Normal made from it by the style.
class CardIconEngine : public QIconEngine {
public:
    explicit CardIconEngine(std::shared_ptr<IconDrawings> drawings) : drawings_(std::move(drawings)) {}

    QIconEngine *clone() const override { return new CardIconEngine(drawings_); }

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
#else
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
#endif
    {
        // Like added pixmaps: listed under the mode and state they were added with.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int size : kCardIconSizes)
                sizes << QSize(size, size);
        }
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return fitted(kCardIconSizes[bestIndex(size)], size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const std::size_t index = bestIndex(size);
        QPixmap &drawn = (*drawings_)[index];
        if (drawn.isNull())
            drawn = QPixmap::fromImage(cardIconImage(kCardIconSizes[index]));
        const QSize actual = fitted(kCardIconSizes[index], size);
        QPixmap pm = drawn.size() == actual
            ? drawn
            : drawn.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull())
                pm = generated;
        }
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        qreal ratio = 1.0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        ratio = painter->device() ? painter->device()->devicePixelRatioF() : qApp->devicePixelRatio();
#else
        if (QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps))
            ratio = painter->device()->devicePixelRatioF();
#endif
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

private:
    // The size an icon of all of kCardIconSizes would use for a request.
    static std::size_t bestIndex(const QSize &request)
    {
        const qint64 wanted = qint64(request.width()) * request.height();
        std::size_t best = 0;
        for (std::size_t i = 1; i < std::size(kCardIconSizes); ++i) {
            const qint64 a = qint64(kCardIconSizes[i]) * kCardIconSizes[i];
            const qint64 b = qint64(kCardIconSizes[best]) * kCardIconSizes[best];
            // Both cover the request: the smaller; otherwise the larger.
            if (std::min(a, b) >= wanted ? a < b : a > b)
                best = i;
        }
        return best;
    }

    static QSize fitted(int drawnSize, const QSize &request)
    {
        QSize actual(drawnSize, drawnSize);
        if (actual.width() > request.width() || actual.height() > request.height())
            actual.scale(request, Qt::KeepAspectRatio);
        return actual;
    }

    std::shared_ptr<IconDrawings> drawings_;
};

} // namespace

QIcon cardIcon()
{
    return QIcon(new CardIconEngine(sharedDrawings()));
}

} // namespace card
