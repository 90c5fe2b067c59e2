// Which link library file the card loads, decided from what it is given
// alone, so that every order of finding can be tried in a table:
//
//   0. a file the player has just chosen in the file dialog (or confirmed
//      when asked) is judged alone: loaded and remembered if it is the link
//      library, refused with the reason if not;
//   1. a file named on the command line serves that run alone: loaded if it
//      is the link library, else none, and never remembered;
//   2. the library beside the card's own executable;
//   3. the library remembered from an earlier choice; one that has gone is
//      reported, and the search goes on;
//   4. a library beside a running program of the same user (the chat
//      client): not loaded, only offered, since the player has not yet
//      confirmed it and loading a library runs its code;
//   5. none: the card says it cannot reach the chat and offers the file dialog.
//
// Only absolute paths are ever tried; the current folder is never searched.
#pragma once

#include "LoadedLinkLibrary.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace card {

// The link library's file name on this system.
#ifdef Q_OS_WIN
inline constexpr char kLinkLibraryName[] = "wadapi.dll";
#else
inline constexpr char kLinkLibraryName[] = "libwadapi.so";
#endif

// What a candidate file is: loads it to find the six entry points.
using LinkFileCheck = std::function<LinkFileState(const QString &path)>;
LinkFileState checkLinkLibraryFile(const QString &path);

struct LinkSearch {
    QString chosen;      // picked in the file dialog, or confirmed when asked
    QString commandLine; // --link-library, for this run only
    QString cardFolder;  // the folder of the card's executable
    QString remembered;  // from the preferences file
    // The folders of the same user's running programs; called only when the
    // search gets that far, as listing them takes a moment.
    std::function<QStringList()> runningProgramFolders;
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
};

LinkChoice chooseLinkLibrary(const LinkSearch &search, const LinkFileCheck &check = checkLinkLibraryFile);

// Whether a path names the link library's file, as the system compares names.
bool hasLinkLibraryName(const QString &path);

} // namespace card
