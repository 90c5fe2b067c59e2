#include "Cp1252.h"

#include "Cp1252Table.h"

// Written out by hand: Qt 6 dropped QTextCodec and its QStringConverter has
// no Windows-1252 without ICU, and neither maps the undefined bytes back.
namespace card {

namespace {

char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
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
        dst[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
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
