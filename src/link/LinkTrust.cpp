/*
 * Judges from a file's path, place and content whether it may be loaded, without loading it.
 * judgeTrust makes the decision: it takes the form of the path from pathForm, the place and
 * elevation from the TrustFacts passed in, and the file's present identity from a briefly opened
 * HeldFile. A verdict holds for the moment it was made, so a loader that opens the file later has
 * to compare the identity again on its own HeldFile.
 */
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
#include <fcntl.h>
#include <sys/stat.h>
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

// Sorts by the text alone and does not touch the disk, so Windows paths can be sorted on other
// systems too. An empty path is Relative under both sets of rules.
PathForm pathForm(const QString &path, PathRules rules)
{
    if (rules == PathRules::Posix)
        return path.startsWith(u'/') ? PathForm::FullyQualified : PathForm::Relative;
    // Windows takes either slash.
    const qsizetype n = path.size();
    // Two separators are tested before one, or a share would pass for RootRelative. In "\\?\C:\x"
    // the third character is '?', which makes it Device.
    if (n >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        if (n >= 3 && (path[2] == u'?' || path[2] == u'.'))
            return PathForm::Device;
        return PathForm::FullyQualified; // a share: \\server\share\...
    }
    if (n >= 1 && isSeparator(path[0]))
        return PathForm::RootRelative;
    // "C:\x" has a separator at index 2 and is FullyQualified; "C:x" and a bare "C:" are
    // DriveRelative.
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
    // "C:\chat\wadapi.dll" gives "C:\", the root with its backslash that GetDriveTypeW expects.
    // This needs a fully qualified path, which judgeTrust makes sure of before it asks for the
    // place.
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
    // The folder is asked about, not the file, so the file itself need not exist. Kinds are
    // matched by exact name, and one not listed counts as Local.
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
    // A failed query counts as elevated, like a token that could not be opened.
    return !read || elevation.TokenIsElevated != 0;
#else
    // Set-user-ID: more than the user who started it. A user's own root
    // shell is that user's own rights.
    return geteuid() != getuid();
#endif
}

FileIdentity identityOf(const QString &path)
{
    return HeldFile(path).identity();
}

// Failure is not reported here: the object stays closed, isOpen() tells it, and identity() comes
// back null.
HeldFile::HeldFile(const QString &path) : path_(path)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null, so it is not stored: isOpen() and the destructor test for
    // null alone.
    if (handle != INVALID_HANDLE_VALUE)
        handle_ = handle;
#else
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
#endif
}

HeldFile::~HeldFile()
{
#ifdef Q_OS_WIN
    if (handle_)
        CloseHandle(handle_);
#else
    // 0 is a valid descriptor, so -1 marks a closed one.
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

bool HeldFile::isOpen() const
{
#ifdef Q_OS_WIN
    return handle_ != nullptr;
#else
    return fd_ >= 0;
#endif
}

// Any failed step gives a null identity, not the hash of a part. An empty file still gets a hash
// and is not null.
FileIdentity HeldFile::identity() const
{
    if (!isOpen())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    FileIdentity identity;
    char buffer[64 * 1024];
#ifdef Q_OS_WIN
    LARGE_INTEGER size{};
    FILETIME written{};
    LARGE_INTEGER start{};
    // Reading moves the file position, so it is set back to the start; a second call then hashes
    // the whole file again.
    if (!GetFileSizeEx(handle_, &size) || !GetFileTime(handle_, nullptr, nullptr, &written)
        || !SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN))
        return {};
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(handle_, buffer, DWORD(sizeof buffer), &read, nullptr))
            return {};
        if (read == 0)
            break;
        // fromRawData copies nothing, which holds because the hash takes in the bytes before the
        // next read overwrites buffer.
        hash.addData(QByteArray::fromRawData(buffer, int(read)));
    }
    identity.size = size.QuadPart;
    // 100 ns steps since 1601, to ms since 1970, as QFileInfo reads it.
    const qint64 ticks = (qint64(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    // For example, 116444736010000000 ticks are 10000000 past 1970, which gives 1000 ms.
    identity.modifiedMs = (ticks - 116444736000000000LL) / 10000;
#else
    struct stat info {};
    if (fstat(fd_, &info) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
        return {};
    for (;;) {
        const ssize_t read = ::read(fd_, buffer, sizeof buffer);
        if (read < 0)
            return {};
        if (read == 0)
            break;
        hash.addData(QByteArray::fromRawData(buffer, int(read)));
    }
    identity.size = qint64(info.st_size);
    // The rest below a millisecond is cut off: 5 s and 250999999 ns give 5250.
    identity.modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
#endif
    identity.sha256 = hash.result().toHex();
    return identity;
}

// Forgets the handle without closing it, so the destructor has nothing to close. From here on
// isOpen() is false and identity() is null.
void HeldFile::keepOpen()
{
#ifdef Q_OS_WIN
    handle_ = nullptr;
#else
    fd_ = -1;
#endif
}

QString HeldFile::loadPath() const
{
#ifdef Q_OS_LINUX
    if (fd_ >= 0)
        return QStringLiteral("/proc/self/fd/%1").arg(fd_);
#endif
    return path_;
}

// Flags add up: a file only touched gives 2, one rewritten with another length and a new time
// gives 7. Hashes are compared byte for byte, so a stored one must keep the lower-case hex of
// identity().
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

// The order of the tests is the policy. The form of the path binds even a file handed over at this
// start; elevation and place come before the cases that load unasked.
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
    // With no place function set, the file counts as lying on the network and is asked about.
    const Place place = facts.place ? facts.place(path) : Place::Network;
    if (place == Place::Network)
        return {Step::Ask, Why::NetworkPlace};
    if (place == Place::Removable)
        return {Step::Ask, Why::RemovablePlace};
    if (handed == Handed::BesideCard)
        return {Step::Load};
    if (remembered.isNull())
        return {Step::Ask, Why::NotYetKnown};
    // Hashes the whole file, so it comes after the cheaper tests. A file that cannot be read now
    // has an empty hash, differs from the remembered one and is asked about as Changed.
    const int changes = identityChanges(remembered, identityOf(path));
    if (changes)
        return {Step::Ask, Why::Changed, changes};
    return {Step::Load};
}

} // namespace card
