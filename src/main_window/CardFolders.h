// Where the card keeps its files, decided once at start-up:
//
//   - RaceCard.ini (the player's choices and the libraries trusted) and
//     RaceCardBets.txt (the record of bets) are the player's own, kept in
//     the per-user data folder (on Windows %APPDATA%\Corvenna\Race Card),
//     whatever folder the card is started from;
//   - in portable mode, switched on by a file named RaceCardPortable.txt
//     beside the card's executable, they are kept beside the executable
//     instead, unless that folder cannot be written: then they stay in the
//     per-user folder and the player is told;
//   - "--data-folder PATH" puts them in PATH for that run, portable or not;
//   - DazaRovu.ini (the window position) and temp.tmp stay in the folder
//     the card is started from, where older cards keep and read them;
//   - a RaceCard.ini that an older card left in the folder the card is
//     started from gives its Follow setting to a card that has none of its
//     own yet, and nothing else: a library named there is never loaded.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace card {

inline constexpr char kPortableMarkerFile[] = "RaceCardPortable.txt";

// What the decision turns on, passed in so that a test can set each.
struct FolderFacts {
    QString perUser;    // the per-user data folder, or the one --data-folder names
    bool named = false; // perUser is --data-folder's, which portable mode does not override
    QString cardFolder; // the folder of the card's executable
    QString workFolder; // the folder the card was started in
    // Whether files can be made in a folder (made first when missing).
    std::function<bool(const QString &folder)> writable;
    std::function<bool(const QString &file)> exists;
};

struct CardFiles {
    QString dataFolder; // RaceCard.ini and RaceCardBets.txt
    QString workFolder; // DazaRovu.ini and temp.tmp
    bool portable = false;
    // Portable mode was asked for, but the card's folder cannot be written.
    bool portableRefused = false;
    bool dataWritable = true;
    bool workWritable = true;
    // An older card's RaceCard.ini to take Follow from; empty when none.
    QString olderPreferences;
};

CardFiles placeCardFiles(const FolderFacts &facts);

// The facts of this system: the per-user folder, unless perUser is given
// (--data-folder's).
FolderFacts systemFolderFacts(const QString &perUser = {});

// Whether a file can be made in folder, which is made when missing: a
// file is created there and removed again, RaceCardBets.txt where it is
// there already is opened for appending (nothing is written), and
// RaceCard.ini where it is there must be a file that can be written.
bool folderTakesFiles(const QString &folder);

// The value of an option given as "NAME VALUE" or "NAME=VALUE"; empty
// when NAME ends the line. found, when given, says whether NAME was there.
QString optionValue(const QStringList &arguments, const QString &name, bool *found = nullptr);

} // namespace card
