#include "LoadedLinkLibrary.h"

#include "LinkTrust.h"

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
#include <QFile>

#include <dlfcn.h>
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
        // The library's folder and Windows' own, never the current folder.
        // A Windows 7 without the update that brings these flags (told by
        // the lack of AddDllDirectory, which came with them) takes the older
        // flag that puts the library's folder first; the start of the
        // program took the current folder out of that search.
        handle_ = LoadLibraryExW(native.c_str(), nullptr,
                                 hasSafeSearchFlags()
                                     ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                                     : LOAD_WITH_ALTERED_SEARCH_PATH);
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
    void unload()
    {
        if (handle_)
            FreeLibrary(handle_);
        handle_ = nullptr;
    }

private:
    static bool hasSafeSearchFlags()
    {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        return kernel && GetProcAddress(kernel, "AddDllDirectory");
    }

    HMODULE handle_ = nullptr;
    QString error_;
#else
    // dlopen by hand too: each handle counts once, so letting go of one
    // never unloads the library from under another user of it, as a
    // QLibrary, which shares its state between instances, can.
    bool load(const QString &path)
    {
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle_)
            error_ = QString::fromLocal8Bit(dlerror());
        return handle_ != nullptr;
    }
    QFunctionPointer resolve(const char *name) const
    {
        return reinterpret_cast<QFunctionPointer>(dlsym(handle_, name));
    }
    QString errorString() const { return error_; }
    void unload()
    {
        if (handle_)
            dlclose(handle_);
        handle_ = nullptr;
    }

private:
    void *handle_ = nullptr;
    QString error_;
#endif
};

QStringList LoadedLinkLibrary::defaultCandidates()
{
    if (!QCoreApplication::instance())
        return {};
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFileName))};
}

LoadedLinkLibrary::LoadedLinkLibrary(const QStringList &candidates, const FileIdentity &mustBe, bool noteIdentity)
{
    for (const QString &candidate : candidates) {
        state_ = tryLoad(candidate, mustBe, noteIdentity);
        if (state_ == LinkFileState::Usable) {
            loaded_ = true;
            fileName_ = candidate;
            return;
        }
    }
}

LoadedLinkLibrary::LoadedLinkLibrary(const HeldFile &file)
{
    state_ = tryLoad(file, {}, true);
    if (state_ == LinkFileState::Usable) {
        loaded_ = true;
        fileName_ = file.path();
    }
}

// A library the card has called stays mapped until exit: it may have left
// threads or callbacks behind. One never called is let go.
LoadedLinkLibrary::~LoadedLinkLibrary()
{
    if (module_ && !called_)
        module_->unload();
    // A library that stays mapped keeps the descriptor it was loaded
    // through: the system's loader knows it by that descriptor's name, and
    // would hand it back for another file opened under the same number.
    else if (held_)
        held_->keepOpen();
}

LinkFileState LoadedLinkLibrary::tryLoad(const QString &path, const FileIdentity &mustBe, bool noteIdentity)
{
    if (pathForm(path) != PathForm::FullyQualified) {
        error_ += path + QStringLiteral(": not a fully qualified path\n");
        return LinkFileState::NotFullyQualified;
    }
    if (!QFileInfo(path).isFile()) {
        error_ += path + QStringLiteral(": no such file\n");
        return LinkFileState::Missing;
    }
    auto held = std::make_unique<HeldFile>(path);
    const LinkFileState state = tryLoad(*held, mustBe, noteIdentity);
#ifdef Q_OS_LINUX
    // Loaded through its descriptor, which stays open while it is loaded.
    if (state == LinkFileState::Usable)
        held_ = std::move(held);
#endif
    return state;
}

// The file's identity and its load come from the one open file.
LinkFileState LoadedLinkLibrary::tryLoad(const HeldFile &file, const FileIdentity &mustBe, bool noteIdentity)
{
    const QString &path = file.path();
    if (!file.isOpen()) {
        error_ += path + QStringLiteral(": cannot be opened\n");
        return LinkFileState::Missing;
    }
    const FileIdentity identity = noteIdentity || !mustBe.isNull() ? file.identity() : FileIdentity();
    if (!mustBe.isNull() && (identity.isNull() || identityChanges(mustBe, identity) != 0)) {
        error_ += path + QStringLiteral(": changed since it was judged\n");
        return LinkFileState::Changed;
    }
    auto module = std::make_unique<Module>();
    if (!module->load(file.loadPath())) {
        error_ += path + QStringLiteral(": ") + module->errorString() + u'\n';
        return LinkFileState::NotALibrary;
    }
    module_ = std::move(module);
    identity_ = identity;
    if (!resolveAll()) {
        error_ += path + QStringLiteral(": lacks an entry point\n");
        module_->unload();
        module_.reset();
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
    if (!loaded_)
        return;
    called_ = true;
    initDDE_(title, s, e, t);
}

void LoadedLinkLibrary::registerTitle(char *title)
{
    if (!loaded_)
        return;
    called_ = true;
    register_(title);
}

void LoadedLinkLibrary::getAllText(char *title)
{
    if (!loaded_)
        return;
    called_ = true;
    getAllText_(title);
}

void LoadedLinkLibrary::communicate(char *title, long mode, char *name, char *text)
{
    if (!loaded_)
        return;
    called_ = true;
    communicate_(title, mode, name, text);
}

void LoadedLinkLibrary::unregisterTitle(char *title)
{
    if (!loaded_)
        return;
    called_ = true;
    unregister_(title);
}

void LoadedLinkLibrary::kill()
{
    if (!loaded_)
        return;
    called_ = true;
    kill_();
}

} // namespace card
