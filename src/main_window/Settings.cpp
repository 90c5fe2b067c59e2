#include "Settings.h"

#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace card {

namespace {

// A record ends at a line end (CR LF, CR or LF) or a comma; a final line
// end closes the last record rather than opening an empty one.
QStringList records(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n' && c != u',')
            continue;
        out << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    out << text.mid(start);
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        out.removeLast();
    return out;
}

bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isOctalDigit(QChar c) { return c >= u'0' && c <= u'7'; }
bool isHexDigit(QChar c) { return isDecimalDigit(c) || (c.toUpper() >= u'A' && c.toUpper() <= u'F'); }

// Where the run of digits from i ends.
template <typename IsDigit>
qsizetype digitsEnd(const QString &t, qsizetype i, IsDigit isDigit)
{
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    return i;
}

// The whole of t is a number in a form the settings file may hold, in any
// letter case: a decimal with an optional sign, point and exponent ("12",
// "-3.5", "12.", ".5", "1E3", "2D-1"), "&H" and hex digits or "&O" and octal
// digits. Scanned by hand, since a pattern engine would cost start-up more
// than the rest of reading the file.
bool isNumberText(const QString &t)
{
    if (t.startsWith(u'&')) {
        const QChar kind = t.size() > 2 ? t.at(1).toUpper() : QChar();
        if (kind == u'H')
            return digitsEnd(t, 2, isHexDigit) == t.size();
        if (kind == u'O')
            return digitsEnd(t, 2, isOctalDigit) == t.size();
        return false;
    }
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    const qsizetype whole = digitsEnd(t, i, isDecimalDigit);
    bool digits = whole > i;
    i = whole;
    if (i < t.size() && t.at(i) == u'.') {
        const qsizetype fraction = digitsEnd(t, i + 1, isDecimalDigit);
        digits = digits || fraction > i + 1;
        i = fraction;
    }
    if (!digits)
        return false;
    if (i < t.size() && (t.at(i).toUpper() == u'E' || t.at(i).toUpper() == u'D')) {
        ++i;
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
            ++i;
        const qsizetype exponent = digitsEnd(t, i, isDecimalDigit);
        if (exponent == i)
            return false;
        i = exponent;
    }
    return i == t.size();
}

// Empty counts as 0; otherwise the whole record, spaces aside, must be a
// readable number.
std::optional<double> numberRecord(const QString &record)
{
    const QString t = record.trimmed();
    if (t.isEmpty())
        return 0.0;
    if (!isNumberText(t))
        return std::nullopt;
    return value(t);
}

int fit(double v, int extent)
{
    if (v > extent - 1000 || v < 0)
        return 0;
    return int(v);
}

} // namespace

std::optional<StoredPosition> readSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsFileBytes)
        return std::nullopt;
    const QStringList r = records(fromCp1252(file.read(kMaxSettingsFileBytes)));
    if (r.isEmpty() || trim(r[0]) != QLatin1String(kSettingsHeader) || r.size() < 4)
        return std::nullopt;
    const std::optional<double> top = numberRecord(r[1]);
    const std::optional<double> left = numberRecord(r[2]);
    if (!top || !left || !numberRecord(r[3]))
        return std::nullopt;
    return StoredPosition{*top, *left};
}

WindowPosition clampToScreen(const StoredPosition &stored, QSize screenTwips)
{
    return {fit(stored.left, screenTwips.width()), fit(stored.top, screenTwips.height())};
}

bool writeSettings(const QString &path, const WindowPosition &position)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QLatin1String(kSettingsHeader) + QStringLiteral("\r\n") + numberText(position.top)
        + QStringLiteral("\r\n") + numberText(position.left) + QStringLiteral("\r\n\r\n");
    file.write(toCp1252(text));
    return file.commit();
}

} // namespace card
