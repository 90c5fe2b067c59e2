#include "LoadedLinkLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
// Windows 8's flags, also on Windows 7 with its update KB2533623.
#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#endif
#ifndef LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000
#endif
#else
#include <QLibrary>
#endif

namespace card {

namespace {
#ifdef Q_OS_WIN
constexpr char kFileName[] = "wadapi.dll";
#else
constexpr char kFileName[] = "libwadapi.so";
#endif
} // namespace

// One loaded file. On Windows the library is loaded by hand rather than by
// QLibrary, which loads a path with plain LoadLibrary: its own dependencies
// would then be looked for beside racecard.exe and in the current folder,
// not in the client's folder it comes from. Here they are looked for in the
// library's own folder first, as Windows does for a program in that folder.
class LoadedLinkLibrary::Module {
public:
#ifdef Q_OS_WIN
    bool load(const QString &path)
    {
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        // No "bad image" box for a file that is no library: the card says so itself.
        const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        // The library's folder and Windows' own, never the current folder;
        // a Windows 7 without the update that brings these flags refuses
        // them, and takes the older flag that puts the library's folder first.
        handle_ = LoadLibraryExW(native.c_str(), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        if (!handle_ && GetLastError() == ERROR_INVALID_PARAMETER)
            handle_ = LoadLibraryExW(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        const DWORD error = handle_ ? 0 : GetLastError();
        SetErrorMode(oldMode);
        if (!handle_)
            error_ = QStringLiteral("cannot load (error %1)").arg(error);
        return handle_ != nullptr;
    }
    QFunctionPointer resolve(const char *name) const
    {
        return reinterpret_cast<QFunctionPointer>(GetProcAddress(handle_, name));
    }
    QString errorString() const { return error_; }

private:
    HMODULE handle_ = nullptr;
    QString error_;
#else
    bool load(const QString &path)
    {
        library_.setFileName(path);
        return library_.load();
    }
    QFunctionPointer resolve(const char *name) { return library_.resolve(name); }
    QString errorString() const { return library_.errorString(); }

private:
    QLibrary library_;
#endif
};

QStringList LoadedLinkLibrary::defaultCandidates()
{
    if (!QCoreApplication::instance())
        return {};
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFileName))};
}

LoadedLinkLibrary::LoadedLinkLibrary(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        state_ = tryLoad(candidate);
        if (state_ == LinkFileState::Usable) {
            loaded_ = true;
            fileName_ = candidate;
            return;
        }
    }
}

// The library stays mapped until exit: a library the card has called may
// have left threads or callbacks behind.
LoadedLinkLibrary::~LoadedLinkLibrary() = default;

LinkFileState LoadedLinkLibrary::tryLoad(const QString &path)
{
    if (!QFileInfo(path).isAbsolute()) {
        error_ += path + QStringLiteral(": not an absolute path\n");
        return LinkFileState::NotAbsolute;
    }
    if (!QFileInfo(path).isFile()) {
        error_ += path + QStringLiteral(": no such file\n");
        return LinkFileState::Missing;
    }
    auto module = std::make_unique<Module>();
    if (!module->load(path)) {
        error_ += path + QStringLiteral(": ") + module->errorString() + u'\n';
        return LinkFileState::NotALibrary;
    }
    module_ = std::move(module);
    if (!resolveAll()) {
        error_ += path + QStringLiteral(": lacks an entry point\n");
        return LinkFileState::LacksEntryPoint;
    }
    return LinkFileState::Usable;
}

// Every entry point is resolved up front, so a library missing one is
// treated as absent rather than failing halfway through a click.
bool LoadedLinkLibrary::resolveAll()
{
    Module &library_ = *module_;
    initDDE_ = reinterpret_cast<InitDDEFn>(library_.resolve("InitDDE"));
    register_ = reinterpret_cast<DapiRegisterFn>(library_.resolve("DapiRegister"));
    getAllText_ = reinterpret_cast<DapiGetAllTextFn>(library_.resolve("DapiGetAllText"));
    communicate_ = reinterpret_cast<DapiCommunicateFn>(library_.resolve("DapiCommunicate"));
    unregister_ = reinterpret_cast<DapiUnregisterFn>(library_.resolve("DapiUnregister"));
    kill_ = reinterpret_cast<KillDDEFn>(library_.resolve("KillDDE"));
    return initDDE_ && register_ && getAllText_ && communicate_ && unregister_ && kill_;
}

void LoadedLinkLibrary::initDDE(char *title, StatusCallback s, EventCallback e, TextCallback t)
{
    if (loaded_)
        initDDE_(title, s, e, t);
}

void LoadedLinkLibrary::registerTitle(char *title)
{
    if (loaded_)
        register_(title);
}

void LoadedLinkLibrary::getAllText(char *title)
{
    if (loaded_)
        getAllText_(title);
}

void LoadedLinkLibrary::communicate(char *title, long mode, char *name, char *text)
{
    if (loaded_)
        communicate_(title, mode, name, text);
}

void LoadedLinkLibrary::unregisterTitle(char *title)
{
    if (loaded_)
        unregister_(title);
}

void LoadedLinkLibrary::kill()
{
    if (loaded_)
        kill_();
}

} // namespace card
