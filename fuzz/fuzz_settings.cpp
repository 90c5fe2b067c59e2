// Any bytes as DazaRovu.ini through the settings reader and the fit to the
// screen. A read either gives a position that lies on the screen or gives
// nothing (the window keeps its design position); what it gives, written
// back and read again, is the same position; a plainly good file is never
// turned away.
#include "FuzzSupport.h"

#include "main_window/Settings.h"
#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <QRegularExpression>
#include <QSize>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace card;
using fuzz::require;

namespace {

// Screens in twips: none at all, smaller than the 1000-twip margin, the
// margin exactly, an ordinary one, a wall of monitors.
const QSize kScreens[] = {{0, 0}, {600, 999}, {1000, 1000}, {19200, 15360}, {2000000000, 2000000000}};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    file.write(bytes);
}

// A record ends at a line end or a comma; the file's last line end closes
// its last record and opens none.
QStringList plainRecords(const QByteArray &bytes)
{
    static const QRegularExpression ends(QStringLiteral("\r\n|\r|\n|,"));
    QStringList records = fromCp1252(bytes).split(ends);
    if (bytes.endsWith('\n') || bytes.endsWith('\r'))
        records.removeLast();
    return records;
}

// A record that any reader must take: spaces around a small whole number,
// or nothing.
std::optional<int> plainNumber(const QString &record)
{
    static const QRegularExpression whole(QStringLiteral("^ *([+-]?[0-9]{1,9}) *$"));
    if (trim(record).isEmpty())
        return 0;
    const QRegularExpressionMatch m = whole.match(record);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// Both ends of one axis: within the screen less 1000 twips, else 0.
void checkAxis(int placed, double stored, int extent, const char *axis)
{
    const auto detail = [&] {
        return QStringLiteral("%1: stored %2, placed %3, screen %4")
            .arg(QLatin1String(axis)).arg(stored, 0, 'g', 17).arg(placed).arg(extent);
    };
    require(placed >= 0, "a placed position is never negative", detail);
    if (stored >= 0 && stored <= double(extent) - 1000)
        require(std::fabs(placed - stored) < 1, "a position on the screen is kept", detail);
    else
        require(placed == 0, "a position off the screen gives 0", detail);
}

void checkRoundTrip(const WindowPosition &placed)
{
    const QString path = fuzz::scratchPath("written.ini");
    require(writeSettings(path, placed), "the settings file can be written");
    const QByteArray expected = QByteArray("[Corvenna Race Card Program]\r\n ") + QByteArray::number(placed.top)
        + "\r\n " + QByteArray::number(placed.left) + "\r\n\r\n";
    require(fuzz::readAll(path) == expected, "the file written holds the four lines");
    const std::optional<StoredPosition> again = readSettings(path);
    require(again && again->top == placed.top && again->left == placed.left,
            "a position written is read back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::scratchPath("DazaRovu.ini");
    writeFile(path, bytes);

    const std::optional<StoredPosition> stored = readSettings(path);
    const QStringList records = plainRecords(bytes);

    if (stored) {
        require(records.size() >= 4, "a file is taken only with four records");
        require(trim(records[0]) == QLatin1String(kSettingsHeader), "a file is taken only with its header",
                [&] { return fuzz::quoted(records[0]); });
        require(std::isfinite(stored->top) && std::isfinite(stored->left), "a stored position is a number");
        for (const QSize &screen : kScreens) {
            const WindowPosition placed = clampToScreen(*stored, screen);
            checkAxis(placed.top, stored->top, screen.height(), "top");
            checkAxis(placed.left, stored->left, screen.width(), "left");
            checkRoundTrip(placed);
        }
    }

    // The header, then three plain numbers or empty records: every reader
    // must take that, whatever follows.
    if (records.size() >= 4 && trim(records[0]) == QLatin1String(kSettingsHeader)) {
        const std::optional<int> top = plainNumber(records[1]);
        const std::optional<int> left = plainNumber(records[2]);
        if (top && left && plainNumber(records[3])) {
            require(stored.has_value(), "a plainly good file is read");
            require(stored->top == *top && stored->left == *left, "a plainly good file is read as it stands",
                    [&] { return QStringLiteral("%1, %2").arg(stored->top).arg(stored->left); });
        }
    }
    return 0;
}
