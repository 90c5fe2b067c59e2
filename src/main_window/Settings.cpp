#include "Settings.h"

#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace card {

namespace {

// A record ends at a line end or a comma; a final line end closes the last
// record rather than opening an empty one.
QStringList records(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("\r\n|\r|\n|,"));
    QStringList out = text.split(separators);
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        out.removeLast();
    return out;
}

// Empty counts as 0; otherwise the whole record, spaces aside, must be a
// readable number.
std::optional<double> numberRecord(const QString &record)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([ED][+-]?\\d+)?$|^&H[0-9A-F]+$|^&O[0-7]+$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = record.trimmed();
    if (t.isEmpty())
        return 0.0;
    if (!number.match(t).hasMatch())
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
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList r = records(fromCp1252(file.readAll()));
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
