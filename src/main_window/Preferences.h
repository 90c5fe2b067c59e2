// What the card remembers besides its window position: the player's
// choices, in a file of their own beside the settings file. The settings
// file keeps its four records as they always were, so that an older card
// still reads it and this card still reads one an older card wrote; a
// missing or unreadable preferences file gives the defaults.
#pragma once

#include <QString>

namespace card {

inline constexpr char kPreferencesFile[] = "RaceCard.ini";

struct Preferences {
    // Keep reading the chat after "Get Runners" until the host is ready.
    // Off at first start: until the player asks, the card calls the link
    // library only when clicked.
    bool followListing = false;
    // The chat link library the player chose or confirmed, loaded from
    // there at the next start; empty until then. A library named on the
    // command line is never kept here.
    QString linkLibrary;
};

Preferences readPreferences(const QString &path);

// Replaces the file whole (keys this card does not know are kept); false
// when it could not.
bool writePreferences(const QString &path, const Preferences &preferences);

} // namespace card
