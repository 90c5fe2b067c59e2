#include "Preferences.h"

#include <QSettings>
#include <QVariant>

namespace card {

namespace {

const QString kFollowListingKey = QStringLiteral("Race/FollowListing");
const QString kLinkLibraryKey = QStringLiteral("Link/Library");

} // namespace

Preferences readPreferences(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    Preferences preferences;
    // Only what this card writes turns following on: a damaged value must
    // not have the card call the library unasked.
    preferences.followListing = file.value(kFollowListingKey).toString() == QLatin1String("true");
    preferences.linkLibrary = file.value(kLinkLibraryKey).toString();
    return preferences;
}

bool writePreferences(const QString &path, const Preferences &preferences)
{
    // QSettings writes through QSaveFile: a crash leaves the old file whole.
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kFollowListingKey, preferences.followListing);
    if (preferences.linkLibrary.isEmpty())
        file.remove(kLinkLibraryKey);
    else
        file.setValue(kLinkLibraryKey, preferences.linkLibrary);
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace card
