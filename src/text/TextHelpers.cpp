/*
 * Cuts text by 1-based positions and converts between text and numbers. value reads through a
 * Reader that hides blanks, gathers the number as plain ASCII and hands it to from_chars, keeping
 * a rough decimal magnitude beside it to tell overflow from underflow. trimmedNumberText does the
 * reverse, and numberText only adds the leading space.
 */
#include "TextHelpers.h"

#include <QtGlobal>
#include <charconv>
#include <cmath>
#include <string>

namespace card {

qsizetype find(QStringView s, QStringView t)
{
    if (t.isEmpty())
        return 1;
    // indexOf gives -1 for no match, which the + 1 turns into 0.
    return s.indexOf(t, 0, Qt::CaseSensitive) + 1;
}

QString left(QStringView s, qsizetype n)
{
    // The assert stops a debug build; where asserts are compiled out, the clamp below makes a
    // negative length an empty result.
    Q_ASSERT(n >= 0);
    return s.left(qMax<qsizetype>(n, 0)).toString();
}

QString mid(QStringView s, qsizetype k)
{
    Q_ASSERT(k >= 1);
    if (k > s.size())
        return QString();
    return s.mid(qMax<qsizetype>(k, 1) - 1).toString();
}

QString trim(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b).toString();
}

namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Reads the characters that value() looks at, with the skipped blanks gone.
class Reader {
public:
    explicit Reader(QStringView s) : s_(s) {}
    // Skipping before each look is what lets blanks stand inside a number: "1 2" reads as 12. The
    // '\0' at the end is no digit, sign or letter, so the reading loops stop there without a test
    // of their own.
    char16_t peek()
    {
        skip();
        return pos_ < s_.size() ? s_[pos_].unicode() : u'\0';
    }
    // Steps over the character peek() stopped at, so it must follow a peek(); otherwise it could
    // step over a blank instead.
    void next() { ++pos_; }

private:
    void skip()
    {
        while (pos_ < s_.size() && isSkipped(s_[pos_]))
            ++pos_;
    }
    QStringView s_;
    qsizetype pos_ = 0;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Stops at the first character that is no digit of the radix: "&HFF" gives 15 * 16 + 15 = 255,
// "&O18" gives 1, and no digit at all gives 0. The sum is a double, so a very long number grows to
// infinity, which is refused, rather than wrapping round.
std::optional<double> radixValue(Reader &r, int radix)
{
    double v = 0;
    for (;;) {
        const char16_t c = r.peek();
        int d = -1;
        if (isDigit(c))
            d = c - u'0';
        else if (radix == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (radix == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0 || d >= radix)
            break;
        v = v * radix + d;
        r.next();
    }
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> value(QStringView s)
{
    Reader r(s);
    if (r.peek() == u'&') {
        r.next();
        const char16_t kind = r.peek();
        if (kind == u'H' || kind == u'h') {
            r.next();
            return radixValue(r, 16);
        }
        if (kind == u'O' || kind == u'o') {
            r.next();
            return radixValue(r, 8);
        }
        return 0.0;
    }

    // Gather sign, digits and exponent into plain ASCII, then let the
    // standard library do the correctly rounded conversion.
    std::string text;
    if (r.peek() == u'+' || r.peek() == u'-') {
        text += char(r.peek());
        r.next();
    }
    bool anyDigit = false, point = false;
    // The decimal magnitude of the first significant digit, so that a range
    // error can be told apart: overflow fails, underflow reads as 0.
    long long magnitude = 0;
    bool significant = false;
    for (;;) {
        const char16_t c = r.peek();
        if (isDigit(c)) {
            anyDigit = true;
            if (c != u'0')
                significant = true;
            // "250" ends with magnitude 3, "0.5" with 0 and "0.05" with -1. Zeros before the first
            // significant digit count only after the point.
            if (!point && significant)
                ++magnitude;
            if (point && !significant)
                --magnitude;
            text += char(c);
        } else if (c == u'.' && !point) {
            point = true;
            text += '.';
        } else {
            break;
        }
        r.next();
    }
    if (!anyDigit)
        return 0.0;
    const char16_t e = r.peek();
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        r.next();
        std::string exponent;
        if (r.peek() == u'+' || r.peek() == u'-') {
            exponent += char(r.peek());
            r.next();
        }
        bool expDigits = false;
        long long expValue = 0;
        while (isDigit(r.peek())) {
            expDigits = true;
            // The cap keeps a long run of digits from overflowing expValue; it is already far
            // beyond a double's exponents.
            expValue = qMin<long long>(expValue * 10 + (r.peek() - u'0'), 1000000000LL);
            exponent += char(r.peek());
            r.next();
        }
        // An exponent letter with no digits after it is dropped, so "5E" reads as 5. 'D' is
        // written as 'e', the only exponent letter from_chars knows.
        if (expDigits) {
            text += 'e';
            text += exponent;
            magnitude += exponent.front() == '-' ? -expValue : expValue;
        }
    }
    // Zero stays zero whatever its exponent, so "0E999" must not reach the range check below. A
    // digit has been read by now, so text is not empty.
    if (!significant)
        return text.front() == '-' ? -0.0 : 0.0;

    double v = 0;
    const char *first = text.data();
    if (*first == '+')
        ++first; // from_chars takes no '+'
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), v);
    Q_UNUSED(ptr);
    // from_chars reports too large and too small with the same code and leaves v unset. The
    // magnitude decides: "1E400" has 401 and fails, "1E-400" has -399 and reads as 0.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            return std::nullopt;
        return 0.0;
    }
    if (ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString trimmedNumberText(double x)
{
    if (x == 0)
        return QStringLiteral("0"); // no "-0"
    // Below 1e15 a whole number fits a long long and prints in full. Everything else gets at most
    // 15 significant digits, so 6.5 gives "6.5" and 1e20 gives "1E+20".
    if (std::floor(x) == x && std::fabs(x) < 1e15)
        return QString::number(static_cast<long long>(x));
    QString t = QString::number(x, 'g', 15);
    t.replace(u'e', u'E');
    return t;
}

QString numberText(double x)
{
    const QString t = trimmedNumberText(x);
    return t.startsWith(u'-') ? t : u' ' + t;
}

} // namespace card
