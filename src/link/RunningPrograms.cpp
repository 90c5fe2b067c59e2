#include "RunningPrograms.h"

#include "LinkLibrarySearch.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#include <tlhelp32.h>

#include <iterator>
#include <vector>
#elif defined(Q_OS_LINUX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace card {

namespace {

#ifdef Q_OS_WIN
// A process's user, as a copy of its token's SID; empty when it cannot be read.
std::vector<BYTE> processUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    std::vector<BYTE> sid;
    if (size && GetTokenInformation(token, TokenUser, info.data(), size, &size)) {
        PSID user = reinterpret_cast<TOKEN_USER *>(info.data())->User.Sid;
        const DWORD length = GetLengthSid(user);
        sid.assign(static_cast<BYTE *>(user), static_cast<BYTE *>(user) + length);
    }
    CloseHandle(token);
    return sid;
}

// Whether a process runs elevated; one that cannot be told counts as not.
bool processElevated(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return read && elevation.TokenIsElevated != 0;
}

QString processImage(HANDLE process)
{
    wchar_t path[MAX_PATH * 4];
    DWORD length = DWORD(std::size(path));
    // length goes in as the buffer's capacity and comes back as the characters written; a path too
    // long for it yields an empty string.
    if (!QueryFullProcessImageNameW(process, 0, path, &length))
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
}
#endif

// The executables of the same user's running programs, in the order the
// system lists them; each may come more than once.
QStringList runningPrograms()
{
    QStringList programs;
    const auto add = [&programs](const QString &program) {
        if (!program.isEmpty())
            programs << program;
    };
#ifdef Q_OS_WIN
    const std::vector<BYTE> me = processUser(GetCurrentProcess());
    // An elevated card looks only beside elevated programs: what a program
    // without elevation runs from, anything of the user's may have written.
    const bool elevated = processElevated(GetCurrentProcess());
    if (me.empty())
        return programs;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return programs;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue; // another user's, or a protected one
        if (processUser(process) == me && (!elevated || processElevated(process)))
            add(processImage(process));
        CloseHandle(process);
    }
    CloseHandle(snapshot);
#elif defined(Q_OS_LINUX)
    const uid_t me = getuid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        const QByteArray entry = proc.filePath(pid).toLocal8Bit();
        struct stat info {};
        if (stat(entry.constData(), &info) != 0 || info.st_uid != me)
            continue;
        add(QFileInfo(proc.filePath(pid + QStringLiteral("/exe"))).symLinkTarget());
    }
#endif
    return programs;
}

} // namespace

QStringList runningProgramFolders()
{
    QStringList folders;
    for (const QString &program : runningPrograms()) {
        const QString folder = QFileInfo(program).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString runningProgramIn(const QString &folder)
{
    for (const QString &program : runningPrograms()) {
        const QFileInfo file(program);
        if (samePath(file.absolutePath(), folder))
            return file.fileName();
    }
    return {};
}

} // namespace card
