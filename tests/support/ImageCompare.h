// Compares a window's picture with its golden image, with a tolerance for
// the pixels that font rasterising moves but none for a control drawn in
// another place or colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace card::test {

// A region that must keep its colour: a runner slot, a button, a label.
struct KeyRegion {
    const char *name;
    QRect rect;
};

struct ImageTolerance {
    // A pixel differs when a colour channel is further off than this; the
    // soft edges of text change by less when a glyph is drawn a little
    // differently.
    int channel = 40;
    // Share of the whole image that may differ: stray glyph pixels.
    double share = 0.002;
    // Within a key region: share that may differ, and how far the region's
    // mean colour may move in any channel.
    double keyShare = 0.04;
    int keyMean = 6;
};

namespace detail {

inline bool differs(QRgb a, QRgb b, int channel)
{
    return std::abs(qRed(a) - qRed(b)) > channel || std::abs(qGreen(a) - qGreen(b)) > channel
        || std::abs(qBlue(a) - qBlue(b)) > channel || std::abs(qAlpha(a) - qAlpha(b)) > channel;
}

struct Tally {
    qint64 pixels = 0, differing = 0;
    qint64 sum[2][4] = {};
};

inline Tally tally(const QImage &a, const QImage &b, const QRect &rect, int channel)
{
    Tally t;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            ++t.pixels;
            t.differing += differs(pa, pb, channel);
            int i = 0;
            for (QRgb p : {pa, pb}) {
                t.sum[i][0] += qRed(p);
                t.sum[i][1] += qGreen(p);
                t.sum[i][2] += qBlue(p);
                t.sum[i][3] += qAlpha(p);
                ++i;
            }
        }
    }
    return t;
}

} // namespace detail

// Empty when actual matches golden within tolerance; otherwise what is
// wrong, in words.
inline QString compareImages(const QImage &actualImage, const QImage &goldenImage, const QList<KeyRegion> &keys,
                             const ImageTolerance &tol = {})
{
    if (actualImage.size() != goldenImage.size())
        return QStringLiteral("size %1x%2, golden %3x%4")
            .arg(actualImage.width())
            .arg(actualImage.height())
            .arg(goldenImage.width())
            .arg(goldenImage.height());
    const QImage a = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage b = goldenImage.convertToFormat(QImage::Format_ARGB32);

    const detail::Tally whole = detail::tally(a, b, a.rect(), tol.channel);
    if (whole.differing > whole.pixels * tol.share)
        return QStringLiteral("%1 of %2 pixels differ (at most %3 may)")
            .arg(whole.differing)
            .arg(whole.pixels)
            .arg(qint64(whole.pixels * tol.share));

    for (const KeyRegion &key : keys) {
        const QRect rect = key.rect & a.rect();
        if (rect.isEmpty())
            return QStringLiteral("%1 lies outside the image").arg(QLatin1String(key.name));
        const detail::Tally t = detail::tally(a, b, rect, tol.channel);
        if (t.differing > t.pixels * tol.keyShare)
            return QStringLiteral("%1: %2 of its %3 pixels differ")
                .arg(QLatin1String(key.name))
                .arg(t.differing)
                .arg(t.pixels);
        for (int c = 0; c < 4; ++c) {
            const qint64 off = std::abs(t.sum[0][c] - t.sum[1][c]) / t.pixels;
            if (off > tol.keyMean)
                return QStringLiteral("%1: its mean colour is %2 off in channel %3 (RGBA)")
                    .arg(QLatin1String(key.name))
                    .arg(off)
                    .arg(c);
        }
    }
    return QString();
}

} // namespace card::test
