#include "LinkLibrarySearch.h"

#include <QDir>
#include <QFileInfo>

namespace card {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

QString inFolder(const QString &folder, const QString &name)
{
    return QDir::cleanPath(QDir(folder).filePath(name));
}

bool sameFolder(const QString &a, const QString &b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), kNameCase) == 0;
}

LinkChoice load(LinkChoice::From from, const QString &path, bool remember = false)
{
    LinkChoice choice;
    choice.step = LinkChoice::Step::Load;
    choice.from = from;
    choice.path = path;
    choice.remember = remember;
    return choice;
}

// A file the player named: taken as it is or refused, never searched around.
LinkChoice judgeNamed(LinkChoice::From from, const QString &path, const LinkFileCheck &check, bool remember)
{
    const LinkFileState state = !QFileInfo(path).isAbsolute() ? LinkFileState::NotAbsolute
                                : !hasLinkLibraryName(path)   ? LinkFileState::WrongName
                                                              : check(path);
    if (state == LinkFileState::Usable)
        return load(from, QDir::cleanPath(path), remember);
    LinkChoice refused;
    refused.from = from;
    refused.path = path;
    refused.refused = state;
    return refused;
}

} // namespace

bool hasLinkLibraryName(const QString &path)
{
    return QFileInfo(path).fileName().compare(QLatin1String(kLinkLibraryName), kNameCase) == 0;
}

LinkFileState checkLinkLibraryFile(const QString &path)
{
    return LoadedLinkLibrary(QStringList{path}).state();
}

LinkChoice chooseLinkLibrary(const LinkSearch &search, const LinkFileCheck &check)
{
    using From = LinkChoice::From;
    if (!search.chosen.isEmpty())
        return judgeNamed(From::Chosen, search.chosen, check, true);
    if (!search.commandLine.isEmpty())
        return judgeNamed(From::CommandLine, search.commandLine, check, false);

    const QString name = QLatin1String(kLinkLibraryName);
    const bool haveCardFolder = QFileInfo(search.cardFolder).isAbsolute();
    if (haveCardFolder) {
        const QString beside = inFolder(search.cardFolder, name);
        if (QFileInfo(beside).isFile() && check(beside) == LinkFileState::Usable)
            return load(From::BesideCard, beside);
    }

    LinkChoice choice;
    if (!search.remembered.isEmpty()) {
        const QString remembered = QDir::cleanPath(search.remembered);
        if (QFileInfo(remembered).isAbsolute() && hasLinkLibraryName(remembered) && QFileInfo(remembered).isFile()
            && check(remembered) == LinkFileState::Usable)
            return load(From::Remembered, remembered);
        choice.goneRemembered = remembered;
    }

    if (search.runningProgramFolders) {
        for (const QString &folder : search.runningProgramFolders()) {
            if (!QFileInfo(folder).isAbsolute() || (haveCardFolder && sameFolder(folder, search.cardFolder)))
                continue;
            const QString offered = inFolder(folder, name);
            if (offered == choice.goneRemembered || !QFileInfo(offered).isFile())
                continue;
            choice.step = LinkChoice::Step::Ask;
            choice.from = From::RunningProgram;
            choice.path = offered;
            return choice;
        }
    }
    return choice;
}

} // namespace card
