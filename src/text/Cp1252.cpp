#include "Cp1252.h"

#include <array>

// Written out by hand: Qt 6 dropped QTextCodec and its QStringConverter has
// no Windows-1252 without ICU, and neither maps the undefined bytes back.
namespace card {

namespace {

// 0x80..0x9F; the rest of the byte range is ISO 8859-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QString fromCp1252(const char *bytes, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    return fromCp1252(bytes.constData(), bytes.size());
}

void appendCp1252(QByteArray &out, QStringView text)
{
    // Chat is nearly all ASCII and Latin-1, which keep their codes: write
    // into room made up front rather than appending byte by byte.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *dst++ = char(c);
            continue;
        }
        // One character outside the code page is one '?', even when it
        // takes two UTF-16 units.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *dst++ = encodeOne(c);
    }
    out.truncate(dst - out.constData());
}

QByteArray toCp1252(QStringView text)
{
    QByteArray out;
    appendCp1252(out, text);
    return out;
}

} // namespace card
