#include "LoadedLinkLibrary.h"

#include <QCoreApplication>
#include <QDir>

namespace card {

namespace {
#ifdef Q_OS_WIN
constexpr char kFileName[] = "wadapi.dll";
#else
constexpr char kFileName[] = "libwadapi.so";
#endif
} // namespace

QStringList LoadedLinkLibrary::defaultCandidates()
{
    const QString name = QString::fromLatin1(kFileName);
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(name);
    candidates << name; // the system's own search
    return candidates;
}

LoadedLinkLibrary::LoadedLinkLibrary(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        library_.setFileName(candidate);
        if (library_.load() && resolveAll()) {
            loaded_ = true;
            return;
        }
        error_ += candidate + QStringLiteral(": ") + library_.errorString() + u'\n';
        if (library_.isLoaded())
            library_.unload();
    }
}

LoadedLinkLibrary::~LoadedLinkLibrary() = default; // the library stays mapped until exit

// Every entry point is resolved up front, so a library missing one is
// treated as absent rather than failing halfway through a click.
bool LoadedLinkLibrary::resolveAll()
{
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
