#include "Preferences.h"

#include "IniText.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace card {

namespace {

const QString kRaceSection = QStringLiteral("Race");
const QString kLinkSection = QStringLiteral("Link");
const QString kFollowListingKey = QStringLiteral("FollowListing");
const QString kLinkLibraryKey = QStringLiteral("Library");
const QString kLinkSizeKey = QStringLiteral("Size");
const QString kLinkModifiedKey = QStringLiteral("Modified");
const QString kLinkSha256Key = QStringLiteral("SHA256");

// A missing file has size 0 and so passes; a file of exactly the limit does too.
bool oversized(const QString &path)
{
    return QFileInfo(path).size() > kMaxSettingsFileBytes;
}

// The file's text; empty when it is missing, unreadable or damaged.
QByteArray contents(const QString &path)
{
    if (oversized(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxSettingsFileBytes + 1);
}

bool write(const QString &path, const std::function<void(IniText &)> &change)
{
    // A damaged file is written afresh rather than read whole.
    IniText text(contents(path));
    change(text);
    // Replaced whole: a crash leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.bytes();
    return file.write(bytes) == bytes.size() && file.commit();
}

qint64 number(const IniText &text, const QString &section, const QString &key, bool *ok)
{
    return text.value(section, key).value_or(QString()).toLongLong(ok);
}

} // namespace

Preferences readPreferences(const QString &path)
{
    Preferences preferences;
    const IniText text(contents(path));
    // Only what this card writes turns following on: a damaged value must
    // not have the card call the library unasked.
    preferences.followListing = text.value(kRaceSection, kFollowListingKey) == QStringLiteral("true");
    // Only a path the trust policy could load: a relative or device path
    // (hand-edited, or from another system's card) is no choice to offer.
    const QString library = text.value(kLinkSection, kLinkLibraryKey).value_or(QString());
    if (pathForm(library) == PathForm::FullyQualified)
        preferences.linkLibrary = library;
    bool sizeRead = false;
    bool modifiedRead = false;
    FileIdentity identity;
    identity.size = number(text, kLinkSection, kLinkSizeKey, &sizeRead);
    identity.modifiedMs = number(text, kLinkSection, kLinkModifiedKey, &modifiedRead);
    identity.sha256 = text.value(kLinkSection, kLinkSha256Key).value_or(QString()).toLatin1();
    if (sizeRead && modifiedRead && identity.sha256.size() == 64)
        preferences.linkLibraryIdentity = identity;
    return preferences;
}

bool writeFollowListing(const QString &path, bool on)
{
    return write(path, [on](IniText &text) {
        text.setValue(kRaceSection, kFollowListingKey, on ? QStringLiteral("true") : QStringLiteral("false"));
    });
}

bool writeLinkLibrary(const QString &path, const QString &library, const FileIdentity &identity)
{
    return write(path, [&](IniText &text) {
        text.setValue(kLinkSection, kLinkLibraryKey, library);
        text.setValue(kLinkSection, kLinkSizeKey, QString::number(identity.size));
        text.setValue(kLinkSection, kLinkModifiedKey, QString::number(identity.modifiedMs));
        text.setValue(kLinkSection, kLinkSha256Key, QString::fromLatin1(identity.sha256));
    });
}

} // namespace card
