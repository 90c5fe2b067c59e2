/*
 * Keeps the player's choices in an INI file and reads them back through the same key constants.
 * Both writers pass their changes to write, which opens the file, applies them and reports whether
 * they were saved. A file over the size limit is not parsed: reading gives the defaults, and
 * writing empties it first.
 */
#include "Preferences.h"

#include "Settings.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QVariant>

#include <functional>

namespace card {

namespace {

const QString kFollowListingKey = QStringLiteral("Race/FollowListing");
const QString kLinkLibraryKey = QStringLiteral("Link/Library");
const QString kLinkSizeKey = QStringLiteral("Link/Size");
const QString kLinkModifiedKey = QStringLiteral("Link/Modified");
const QString kLinkSha256Key = QStringLiteral("Link/SHA256");

// A missing file has size 0 and so passes; a file of exactly the limit does too.
bool oversized(const QString &path)
{
    return QFileInfo(path).size() > kMaxSettingsFileBytes;
}

bool write(const QString &path, const std::function<void(QSettings &)> &change)
{
    if (oversized(path)) {
        // Damaged: replaced by an empty file rather than read whole.
        QSaveFile empty(path);
        // QSaveFile replaces the old file only on commit. Every key in the oversized file is lost,
        // not just those about to be written.
        if (!empty.open(QIODevice::WriteOnly) || !empty.commit())
            return false;
    }
    // QSettings writes through QSaveFile: a crash leaves the old file whole.
    QSettings file(path, QSettings::IniFormat);
    change(file);
    // setValue changes only memory, so the status tells about the write only after sync.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace

Preferences readPreferences(const QString &path)
{
    Preferences preferences;
    if (oversized(path))
        return preferences;
    const QSettings file(path, QSettings::IniFormat);
    // Only what this card writes turns following on: a damaged value must
    // not have the card call the library unasked.
    preferences.followListing = file.value(kFollowListingKey).toString() == QLatin1String("true");
    preferences.linkLibrary = file.value(kLinkLibraryKey).toString();
    bool sizeRead = false;
    bool modifiedRead = false;
    FileIdentity identity;
    identity.size = file.value(kLinkSizeKey).toLongLong(&sizeRead);
    identity.modifiedMs = file.value(kLinkModifiedKey).toLongLong(&modifiedRead);
    identity.sha256 = file.value(kLinkSha256Key).toString().toLatin1();
    // The identity is taken whole or not at all: a missing or non-numeric size or date, or a hash
    // that is not 64 characters long, leaves the default.
    if (sizeRead && modifiedRead && identity.sha256.size() == 64)
        preferences.linkLibraryIdentity = identity;
    return preferences;
}

bool writeFollowListing(const QString &path, bool on)
{
    // The INI format stores the bool as "true" or "false", the text readPreferences compares with.
    return write(path, [on](QSettings &file) { file.setValue(kFollowListingKey, on); });
}

bool writeLinkLibrary(const QString &path, const QString &library, const FileIdentity &identity)
{
    return write(path, [&](QSettings &file) {
        file.setValue(kLinkLibraryKey, library);
        file.setValue(kLinkSizeKey, identity.size);
        file.setValue(kLinkModifiedKey, identity.modifiedMs);
        file.setValue(kLinkSha256Key, QString::fromLatin1(identity.sha256));
    });
}

} // namespace card
