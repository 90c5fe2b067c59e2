#include "LinkTrust.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace card {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

PathForm pathForm(const QString &path, PathRules rules)
{
    if (rules == PathRules::Posix)
        return path.startsWith(u'/') ? PathForm::FullyQualified : PathForm::Relative;
    // Windows takes either slash.
    const qsizetype n = path.size();
    if (n >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        if (n >= 3 && (path[2] == u'?' || path[2] == u'.'))
            return PathForm::Device;
        return PathForm::FullyQualified; // a share: \\server\share\...
    }
    if (n >= 1 && isSeparator(path[0]))
        return PathForm::RootRelative;
    if (n >= 2 && isDriveLetter(path[0]) && path[1] == u':')
        return n >= 3 && isSeparator(path[2]) ? PathForm::FullyQualified : PathForm::DriveRelative;
    return PathForm::Relative;
}

Place placeOf(const QString &path)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\")))
        return Place::Network;
    const std::wstring root = native.left(3).toStdWString();
    switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_FIXED:
    case DRIVE_RAMDISK:
        return Place::Local;
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        return Place::Removable;
    default: // remote, or a drive the system cannot tell: not the player's own disk
        return Place::Network;
    }
#else
    const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType();
    for (const char *network : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "fuse.sshfs"})
        if (type == network)
            return Place::Network;
    return Place::Local;
#endif
}

bool processIsElevated()
{
#ifdef Q_OS_WIN
    // Wine hands every program a full administrator's token, yet its
    // programs hold no more rights than the Unix user who runs them: there
    // is no higher level for another user's file to reach.
    if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"); ntdll && GetProcAddress(ntdll, "wine_get_version"))
        return false;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return true; // cannot tell: the careful answer
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return !read || elevation.TokenIsElevated != 0;
#else
    // Set-user-ID: more than the user who started it. A user's own root
    // shell is that user's own rights.
    return geteuid() != getuid();
#endif
}

FileIdentity identityOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    FileIdentity identity;
    identity.size = file.size();
    identity.modifiedMs = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    identity.sha256 = hash.result().toHex();
    return identity;
}

int identityChanges(const FileIdentity &before, const FileIdentity &now)
{
    int changes = 0;
    if (before.size != now.size)
        changes |= SizeChanged;
    if (before.modifiedMs != now.modifiedMs)
        changes |= ModifiedChanged;
    if (before.sha256 != now.sha256)
        changes |= ContentChanged;
    return changes;
}

TrustFacts systemTrustFacts()
{
    TrustFacts facts;
    facts.elevated = processIsElevated();
    return facts;
}

TrustVerdict judgeTrust(Handed handed, const QString &path, const TrustFacts &facts, const FileIdentity &remembered)
{
    using Step = TrustVerdict::Step;
    using Why = TrustVerdict::Why;
    if (pathForm(path) != PathForm::FullyQualified)
        return {Step::Refuse, Why::NotFullyQualified};
    // The player's own word at this start settles the rest.
    if (handed == Handed::AtThisStart)
        return {Step::Load};
    if (handed == Handed::Offered)
        return {Step::Ask, Why::BesideProgram};
    if (facts.elevated)
        return {Step::Ask, Why::Elevated};
    const Place place = facts.place ? facts.place(path) : Place::Network;
    if (place == Place::Network)
        return {Step::Ask, Why::NetworkPlace};
    if (place == Place::Removable)
        return {Step::Ask, Why::RemovablePlace};
    if (handed == Handed::BesideCard)
        return {Step::Load};
    if (remembered.isNull())
        return {Step::Ask, Why::NotYetKnown};
    const int changes = identityChanges(remembered, identityOf(path));
    if (changes)
        return {Step::Ask, Why::Changed, changes};
    return {Step::Load};
}

} // namespace card
