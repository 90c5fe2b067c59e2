/*
 * Walks the possible places of the link library in a fixed order and stops at the first that
 * settles the matter with a load, a question or a refusal. A candidate passes up to two gates:
 * judgeTrust weighs it without running it, then the check loads it for its entry points. One
 * LinkChoice travels along and gathers what failed on the way. findLinkLibrary makes the same walk
 * with a check that keeps the library it loaded.
 */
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

// What was found on the way (choice) is kept, for the player to be told.
LinkChoice load(LinkChoice choice, LinkChoice::From from, const QString &path, bool remember = false)
{
    choice.step = LinkChoice::Step::Load;
    choice.from = from;
    choice.path = path;
    choice.remember = remember;
    return choice;
}

// Ends the search with a question. The file has not been through the check yet, so it may still
// prove unusable after a yes.
LinkChoice ask(LinkChoice choice, LinkChoice::From from, const QString &path, const TrustVerdict &verdict)
{
    choice.step = LinkChoice::Step::Ask;
    choice.from = from;
    choice.path = path;
    choice.why = verdict.why;
    choice.changes = verdict.changes;
    return choice;
}

// A file the player named: taken as it is or refused, never searched around.
LinkChoice judgeNamed(LinkChoice::From from, const QString &path, const LinkFileCheck &check, bool remember)
{
    // Handed over at this start: the policy asks only that the path be fully qualified.
    const bool trusted = judgeTrust(Handed::AtThisStart, path, TrustFacts()).step == TrustVerdict::Step::Load;
    // The first test that fails names the reason. An empty path is caught first, or it would be
    // reported as not fully qualified; check stands last because it loads the file and so runs its
    // code.
    const LinkFileState state = path.isEmpty()             ? LinkFileState::NoValue
                                : !trusted                  ? LinkFileState::NotFullyQualified
                                : !hasLinkLibraryName(path) ? LinkFileState::WrongName
                                : !QFileInfo(path).isFile() ? LinkFileState::Missing
                                                            : check(path, {});
    if (state == LinkFileState::Usable)
        return load({}, from, QDir::cleanPath(path), remember);
    // step stays None, so nothing is loaded and the reason is read from refused.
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

// Compares text alone: "/opt/a/../b" equals "/opt/b", but a link and its target differ.
bool samePath(const QString &a, const QString &b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), kNameCase) == 0;
}

LinkFileState checkLinkLibraryFile(const QString &path, const FileIdentity &mustBe)
{
    // The temporary lets the file go again at the end of this statement, since none of its entry
    // points was called.
    return LoadedLinkLibrary(QStringList{path}, mustBe).state();
}

LinkChoice chooseLinkLibrary(const LinkSearch &search, const LinkFileCheck &check)
{
    using From = LinkChoice::From;
    using Step = TrustVerdict::Step;
    if (!search.chosen.isEmpty())
        return judgeNamed(From::Chosen, search.chosen, check, true);
    // The flag decides, not the path: the option given without a file ends here with NoValue
    // instead of searching on.
    if (search.commandLineGiven)
        return judgeNamed(From::CommandLine, search.commandLine, check, false);

    LinkChoice choice;
    const QString name = QLatin1String(kLinkLibraryName);
    const bool haveCardFolder = pathForm(search.cardFolder) == PathForm::FullyQualified;
    if (haveCardFolder) {
        const QString beside = inFolder(search.cardFolder, name);
        if (QFileInfo(beside).isFile()) {
            // The folder is fully qualified, so the verdict here is Load or Ask.
            const TrustVerdict verdict = judgeTrust(Handed::BesideCard, beside, search.facts);
            if (verdict.step == Step::Ask)
                return ask(choice, From::BesideCard, beside, verdict);
            const LinkFileState state = check(beside, {});
            if (state == LinkFileState::Usable)
                return load(choice, From::BesideCard, beside);
            choice.failedBesideCard = beside;
            choice.besideCardState = state;
        }
    }

    if (!search.remembered.isEmpty()) {
        const QString remembered = pathForm(search.remembered) == PathForm::FullyQualified
            ? QDir::cleanPath(search.remembered)
            : search.remembered;
        if (pathForm(remembered) != PathForm::FullyQualified) {
            choice.rememberedNotFullyQualified = true;
        } else if (hasLinkLibraryName(remembered) && QFileInfo(remembered).isFile()) {
            // Load comes back only when an identity was kept and still matches; a file remembered
            // without one is asked about.
            const TrustVerdict verdict =
                judgeTrust(Handed::Remembered, remembered, search.facts, search.rememberedIdentity);
            if (verdict.step == Step::Ask)
                return ask(choice, From::Remembered, remembered, verdict);
            // Loaded only as the file it was judged to be: one changed in
            // between is not loaded.
            if (verdict.step == Step::Load
                && check(remembered, search.rememberedIdentity) == LinkFileState::Usable)
                return load(choice, From::Remembered, remembered);
        }
        // Reached when the file is missing, bears another name or fails the check. The search
        // below then does not offer the same path again.
        choice.goneRemembered = remembered;
    }

    if (search.runningProgramFolders) {
        for (const QString &folder : search.runningProgramFolders()) {
            if (pathForm(folder) != PathForm::FullyQualified
                || (haveCardFolder && samePath(folder, search.cardFolder)))
                continue;
            const QString offered = inFolder(folder, name);
            if (samePath(offered, choice.goneRemembered) || !QFileInfo(offered).isFile())
                continue;
            if (search.programIn)
                choice.besideProgram = search.programIn(folder);
            // The first library found ends the walk, without a check, as that would load it.
            return ask(choice, From::RunningProgram, offered, judgeTrust(Handed::Offered, offered, search.facts));
        }
    }
    return choice;
}

FoundLinkLibrary findLinkLibrary(const LinkSearch &search)
{
    FoundLinkLibrary found;
    // A file the player chose is remembered with its identity, read as it loads.
    const bool noteIdentity = !search.chosen.isEmpty();
    found.choice = chooseLinkLibrary(search, [&found, noteIdentity](const QString &path, const FileIdentity &mustBe) {
        found.library = std::make_unique<LoadedLinkLibrary>(QStringList{path}, mustBe, noteIdentity);
        return found.library->state();
    });
    // A failed try can leave its object behind: with a bad file beside the card and a changed
    // remembered one, the choice is Ask while library still holds the bad file's.
    if (found.choice.step != LinkChoice::Step::Load)
        found.library.reset();
    return found;
}

} // namespace card
