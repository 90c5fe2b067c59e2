// The settings file keeps the main window's position between runs: four
// CR LF lines of Windows-1252 text, a header, the top, the left and a spare.
#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace card {

// Named after the main window's objectName, as it always has been: players'
// folders already hold this file, so the name stays.
inline constexpr char kSettingsFile[] = "DazaRovu.ini";
inline constexpr char kSettingsHeader[] = "[Corvenna Race Card Program]";

// A settings or preferences file larger than this is damaged, and is not
// read whole: the card writes a few hundred bytes.
inline constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

// A window position in twips.
struct WindowPosition {
    int left = 0;
    int top = 0;
    bool operator==(const WindowPosition &) const = default;
};

// The position as stored, before it is fitted to a screen.
struct StoredPosition {
    double top = 0;
    double left = 0;
};

// Reads the file. nullopt when it is missing, unreadable or larger than
// kMaxSettingsFileBytes, its header
// differs, it has fewer than four records, or a number record holds
// something that is neither empty nor a number.
std::optional<StoredPosition> readSettings(const QString &path);

// Fits a stored position to a screen of the given size in twips: a top or
// left within 1000 twips of the far edge, or past it, or negative, gives 0.
WindowPosition clampToScreen(const StoredPosition &stored, QSize screenTwips);

// Replaces the file whole with the four lines; false when it could not.
bool writeSettings(const QString &path, const WindowPosition &position);

} // namespace card
