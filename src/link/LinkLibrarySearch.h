// Which link library file the card loads, decided from what it is given
// alone, so that every order of finding can be tried in a table:
//
//   0. a file the player has just chosen in the file dialog (or confirmed
//      when asked) is judged alone: loaded and remembered if it is the link
//      library, refused with the reason if not;
//   1. "--link-library" on the command line serves that run alone: the file
//      it names is loaded if it is the link library, else none, and never
//      remembered; with no file named, none is loaded and nothing searched;
//   2. the library beside the card's own executable; one there that fails
//      the check is reported, and the search goes on;
//   3. the library remembered from an earlier choice; one that has gone is
//      reported, and the search goes on;
//   4. a library beside a running program of the same user (the chat
//      client): not loaded, only offered, since the player has not yet
//      confirmed it and loading a library runs its code;
//   5. none: the card says it cannot reach the chat and offers the file dialog.
//
// LinkTrust.h decides, before anything is loaded, which of these may load
// unasked, which are asked about and which are refused; the current folder
// is never searched.
#pragma once

#include "LinkTrust.h"
#include "LoadedLinkLibrary.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace card {

// The link library's file name on this system.
#ifdef Q_OS_WIN
inline constexpr char kLinkLibraryName[] = "wadapi.dll";
#else
inline constexpr char kLinkLibraryName[] = "libwadapi.so";
#endif

// What a candidate file is: loads it to find the six entry points; with
// mustBe given, only while the file loaded has that identity.
using LinkFileCheck = std::function<LinkFileState(const QString &path, const FileIdentity &mustBe)>;
LinkFileState checkLinkLibraryFile(const QString &path, const FileIdentity &mustBe = {});

struct LinkSearch {
    QString chosen;      // picked in the file dialog, or confirmed when asked
    bool commandLineGiven = false; // --link-library, for this run only
    QString commandLine;           // the file it names; may be empty
    QString cardFolder;  // the folder of the card's executable
    QString remembered;  // from the preferences file
    FileIdentity rememberedIdentity; // kept with it
    TrustFacts facts;
    // The folders of the same user's running programs; called only when the
    // search gets that far, as listing them takes a moment.
    std::function<QStringList()> runningProgramFolders;
    // The name of the running program in a folder, for the question; may be unset.
    std::function<QString(const QString &folder)> programIn;
};

struct LinkChoice {
    enum class Step {
        Load, // load path now
        Ask,  // ask the player whether to use path
        None, // nothing to load
    };
    enum class From { Chosen, CommandLine, BesideCard, Remembered, RunningProgram, Nowhere };

    Step step = Step::None;
    From from = From::Nowhere;
    QString path;
    // Write path into the preferences once it has loaded.
    bool remember = false;
    // A remembered library that is there no more, or no longer loads.
    QString goneRemembered;
    // Why a chosen or named file was refused.
    LinkFileState refused = LinkFileState::Usable;
    // The remembered path is no fully qualified path: refused unseen.
    bool rememberedNotFullyQualified = false;
    // The running program the offered library was found beside, by its
    // file name; empty when the system did not say.
    QString besideProgram;
    // Why the player is asked (Step::Ask).
    TrustVerdict::Why why = TrustVerdict::Why::None;
    int changes = 0; // IdentityChange flags, when why is Changed
    // A file beside the card that failed the check, and what it came to.
    QString failedBesideCard;
    LinkFileState besideCardState = LinkFileState::Usable;
};

LinkChoice chooseLinkLibrary(const LinkSearch &search, const LinkFileCheck &check = checkLinkLibraryFile);

// The search with each candidate loaded once: the library that passed the
// check is the one handed back, loaded, when the choice is Load; otherwise
// none, and whatever was tried has been let go.
struct FoundLinkLibrary {
    LinkChoice choice;
    std::unique_ptr<LoadedLinkLibrary> library;
};
FoundLinkLibrary findLinkLibrary(const LinkSearch &search);

// Whether two paths name the same file, as the system compares names.
bool samePath(const QString &a, const QString &b);

// Whether a path names the link library's file, as the system compares names.
bool hasLinkLibraryName(const QString &path);

} // namespace card
