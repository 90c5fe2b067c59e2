#include "IniText.h"

namespace card {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kKeyCase = Qt::CaseInsensitive;
constexpr char kLineEnd[] = "\r\n";
#else
constexpr Qt::CaseSensitivity kKeyCase = Qt::CaseSensitive;
constexpr char kLineEnd[] = "\n";
#endif

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A key or section name as QSettings escapes it: "%XX" and "%UXXXX" for
// other letters, "\" for "/".
QString unescapedKey(const QByteArray &raw)
{
    QString key;
    const char *b = raw.constData();
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = b[i];
        if (c == '\\') {
            key += u'/';
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < n && b[i + 1] == 'U';
            const qsizetype from = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            int code = 0;
            bool ok = from + digits <= n;
            for (qsizetype d = 0; ok && d < digits; ++d) {
                const int h = hexValue(b[from + d]);
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (ok) {
                key += QChar(char16_t(code));
                i = from + digits - 1;
                continue;
            }
        }
        key += QChar(char16_t(uchar(c)));
    }
    return key;
}

QByteArray escapedKey(const QString &key)
{
    QByteArray raw;
    for (QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == u'/')
            raw += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                 || c == u'-' || c == u'.')
            raw += char(c);
        else if (c <= 0xFF)
            raw += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            raw += "%U" + QByteArray::number(c, 16).rightJustified(4, '0').toUpper();
    }
    return raw;
}

} // namespace

std::optional<QString> iniUnescapedText(const QByteArray &raw)
{
    const QByteArray text = raw.trimmed();
    const char *t = text.constData();
    const qsizetype n = text.size();
    QString value;
    QByteArray plain; // bytes not yet decoded: UTF-8, as Qt 6 writes them
    const auto flush = [&] {
        value += QString::fromUtf8(plain);
        plain.clear();
    };
    bool quoted = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = t[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ',' && !quoted)
            return std::nullopt; // a list
        if (c != '\\' || i + 1 == n) {
            plain += c;
            continue;
        }
        flush();
        const char e = t[++i];
        switch (e) {
        case 'a': value += u'\a'; break;
        case 'b': value += u'\b'; break;
        case 'f': value += u'\f'; break;
        case 'n': value += u'\n'; break;
        case 'r': value += u'\r'; break;
        case 't': value += u'\t'; break;
        case 'v': value += u'\v'; break;
        case 'x': {
            uint code = 0;
            while (i + 1 < n && hexValue(t[i + 1]) >= 0)
                code = (code * 16 + uint(hexValue(t[++i]))) & 0xFFFF;
            value += QChar(char16_t(code));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                uint code = uint(e - '0');
                while (i + 1 < n && t[i + 1] >= '0' && t[i + 1] <= '7')
                    code = (code * 8 + uint(t[++i] - '0')) & 0xFFFF;
                value += QChar(char16_t(code));
            } else {
                value += QChar(char16_t(uchar(e))); // \\ \" \' \? and the rest as they stand
            }
        }
    }
    flush();
    if (value.startsWith(QLatin1String("@@")))
        return value.mid(1);
    if (value.startsWith(u'@'))
        return std::nullopt; // "@Variant(...)" and its kind: not text
    return value;
}

QByteArray iniEscapedText(const QString &text)
{
    QString source = text;
    if (source.startsWith(u'@'))
        source.prepend(u'@');
    QByteArray raw;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (QChar ch : source) {
        const char16_t c = ch.unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        if (escapeNextIfDigit && c < 0x80 && hexValue(char(c)) >= 0) {
            raw += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case u'\0': raw += "\\0"; escapeNextIfDigit = true; break;
        case u'\a': raw += "\\a"; break;
        case u'\b': raw += "\\b"; break;
        case u'\f': raw += "\\f"; break;
        case u'\n': raw += "\\n"; break;
        case u'\r': raw += "\\r"; break;
        case u'\t': raw += "\\t"; break;
        case u'\v': raw += "\\v"; break;
        case u'"':
        case u'\\':
            raw += '\\';
            raw += char(c);
            break;
        default:
            if (c <= 0x1F || c >= 0x7F) {
                raw += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else {
                raw += char(c);
            }
        }
    }
    if (needsQuotes || raw.startsWith(' ') || raw.endsWith(' '))
        raw = '"' + raw + '"';
    return raw;
}

IniText::IniText(const QByteArray &bytes)
{
    QString section = QStringLiteral("General");
    for (QByteArray text : bytes.split('\n')) {
        if (text.endsWith('\r'))
            text.chop(1);
        Line line{text, section, {}, false};
        const QByteArray trimmed = text.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype end = trimmed.indexOf(']');
            section = unescapedKey(trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed());
            line.section = section;
            line.header = true;
        } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#')) {
            const qsizetype equals = trimmed.indexOf('=');
            if (equals > 0)
                line.key = unescapedKey(trimmed.left(equals).trimmed());
        }
        lines_.append(line);
    }
    if (!lines_.isEmpty() && lines_.last().text.isEmpty() && lines_.last().key.isEmpty())
        lines_.removeLast(); // the end of the last line
}

std::optional<QString> IniText::value(const QString &section, const QString &key) const
{
    // The last of a key given twice, as QSettings reads it.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        const Line &line = lines_[i];
        if (!line.header && line.key.compare(key, kKeyCase) == 0 && line.section.compare(section, kKeyCase) == 0)
            return iniUnescapedText(line.text.mid(line.text.indexOf('=') + 1));
    }
    return std::nullopt;
}

void IniText::setValue(const QString &section, const QString &key, const QString &text)
{
    const QByteArray written = escapedKey(key) + '=' + iniEscapedText(text);
    qsizetype lastInSection = -1;
    bool set = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        Line &line = lines_[i];
        if (line.section.compare(section, kKeyCase) != 0)
            continue;
        if (line.header || !line.key.isEmpty())
            lastInSection = i;
        if (!line.header && line.key.compare(key, kKeyCase) == 0) {
            line.text = written;
            set = true;
        }
    }
    if (set)
        return;
    if (lastInSection < 0) {
        if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty())
            lines_.append({QByteArray(), lines_.last().section, {}, false});
        lines_.append({'[' + escapedKey(section) + ']', section, {}, true});
        lastInSection = lines_.size() - 1;
    }
    lines_.insert(lastInSection + 1, {written, section, key, false});
}

QByteArray IniText::bytes() const
{
    QByteArray out;
    for (const Line &line : lines_)
        out += line.text + kLineEnd;
    return out;
}

} // namespace card
