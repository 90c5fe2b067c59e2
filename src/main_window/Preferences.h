// What the card remembers besides its window position: the player's
// choices, in a file of their own in the player's data folder
// (CardFolders.h), read and written as plain text (IniText.h). The settings
// file keeps its four records as they always were, so that an older card
// still reads it and this card still reads one an older card wrote; a
// missing, unreadable or oversized preferences file gives the defaults.
#pragma once

#include "link/LinkTrust.h"

#include <QString>

namespace card {

inline constexpr char kPreferencesFile[] = "RaceCard.ini";

struct Preferences {
    // Keep reading the chat after "Get Runners" until the host is ready.
    // Off at first start: until the player asks, the card calls the link
    // library only when clicked.
    bool followListing = false;
    // The chat link library the player chose or confirmed, loaded from
    // there at the next start while the file is still what it was then;
    // empty until then, and empty for a path that is not fully qualified,
    // which the trust policy refuses. A library named on the command line
    // is never kept here.
    QString linkLibrary;
    FileIdentity linkLibraryIdentity;
};

Preferences readPreferences(const QString &path);

// Each writes its own keys alone, keeping the rest of the file as it is
// (keys this card does not know too); false when it could not.
bool writeFollowListing(const QString &path, bool on);
bool writeLinkLibrary(const QString &path, const QString &library, const FileIdentity &identity);

} // namespace card
