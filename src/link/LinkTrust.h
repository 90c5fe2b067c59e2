// Which library files the card will load, decided here and nowhere else,
// since loading a library runs its code:
//
//   - a fully qualified local path only (on Windows a drive with its root,
//     "C:\..."); a relative, drive-relative ("C:x") or root-relative ("\x")
//     path, or a device path ("\\?\", "\\.\"), is refused, as the system
//     would resolve it against a current folder no one chose;
//   - a file on a network share, or on a removable or network drive, is
//     loaded only when the player hands it over at this start (chosen in the
//     file dialog, confirmed when asked, or named on the command line),
//     never unasked from the preferences file;
//   - the file remembered from an earlier choice is loaded unasked only
//     while its identity (size, last change and a SHA-256 of its content)
//     is the one remembered with it; a changed file is asked about again;
//   - run elevated (as administrator), the card loads no library the player
//     did not hand it at this start, not even the remembered one or the one
//     beside the card.
//
// The facts the policy turns on (where a file lies, whether the card runs
// elevated) are passed in, so that a test can set them.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace card {

// How a path names its file, under the rules of the system it is for.
enum class PathForm {
    FullyQualified, // "C:\dir\file", "\\server\share\file", "/dir/file"
    Relative,       // "file", "dir\file"
    DriveRelative,  // "C:file": against that drive's current folder
    RootRelative,   // "\dir\file": against the current folder's drive
    Device,         // "\\?\..." or "\\.\...": past the system's path rules
};
enum class PathRules { Windows, Posix };
#ifdef Q_OS_WIN
inline constexpr PathRules kSystemPathRules = PathRules::Windows;
#else
inline constexpr PathRules kSystemPathRules = PathRules::Posix;
#endif
PathForm pathForm(const QString &path, PathRules rules = kSystemPathRules);

// Where a file lies.
enum class Place { Local, Removable, Network };
// As the system tells it: on Windows the drive's type (a share is on the
// network); elsewhere the file system's kind.
Place placeOf(const QString &path);

// Whether this process runs with more rights than its user's own: on
// Windows an elevated token, elsewhere set-user-ID.
bool processIsElevated();

// What a file was when the player chose it.
struct FileIdentity {
    qint64 size = -1;
    qint64 modifiedMs = 0; // last change, in ms since 1970 UTC
    QByteArray sha256;     // of the content, in hex
    bool isNull() const { return sha256.isEmpty(); }
};
// The file's identity now; null when it cannot be read.
FileIdentity identityOf(const QString &path);

// A library file held open from its identity to its load, so that the file
// whose identity is checked is the one loaded. On Windows it is opened
// sharing reading alone: no one can write, replace, rename or delete it
// while it is held. On Linux the name may be swapped for another file, but
// the load goes through the open descriptor itself (loadPath()).
class HeldFile {
public:
    explicit HeldFile(const QString &path);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool isOpen() const;
    const QString &path() const { return path_; }
    // The open file's identity, read from it; null when it cannot be read.
    FileIdentity identity() const;
    // The path that loads this very file: on Linux the open descriptor's
    // own (/proc/self/fd/N), elsewhere path(), which the handle keeps. The
    // system's loader knows a library by that name: the file must stay
    // held while the library stays loaded, so that no other file comes to
    // bear the same descriptor's name meanwhile.
    QString loadPath() const;
    // Leaves the file open for the rest of the process, past this object:
    // for a library that stays loaded through loadPath().
    void keepOpen();

private:
    QString path_;
#ifdef Q_OS_WIN
    void *handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// What differs between two identities.
enum IdentityChange { SizeChanged = 1, ModifiedChanged = 2, ContentChanged = 4 };
int identityChanges(const FileIdentity &before, const FileIdentity &now);

struct TrustFacts {
    bool elevated = false;
    std::function<Place(const QString &)> place = placeOf;
};
// The facts of this process and this system.
TrustFacts systemTrustFacts();

// How a file came to the card.
enum class Handed {
    AtThisStart, // chosen in the dialog, confirmed when asked, or on the command line
    BesideCard,  // found beside the card's own executable
    Remembered,  // from the preferences file
    Offered,     // found beside a running program: never loaded unasked
};

// What the policy says of one file, before anything is loaded.
struct TrustVerdict {
    enum class Step { Load, Ask, Refuse };
    enum class Why {
        None,
        NotFullyQualified, // refused
        BesideProgram,     // asked: only found, never chosen
        NetworkPlace,      // asked
        RemovablePlace,    // asked
        Elevated,          // asked
        NotYetKnown,       // asked: remembered without its identity
        Changed,           // asked: see changes
    };
    Step step = Step::Refuse;
    Why why = Why::None;
    int changes = 0; // IdentityChange flags, for Why::Changed
};

// The one rule. remembered is the identity kept with a remembered file
// (ignored for the others); the file's identity now is read only when that
// is needed.
TrustVerdict judgeTrust(Handed handed, const QString &path, const TrustFacts &facts,
                        const FileIdentity &remembered = {});

} // namespace card
