// The link library loaded at run time from a fully qualified path, as
// LinkLibrarySearch chose it; never by a bare name, which would have the
// system search folders the player never chose (on Windows the current
// folder among them). A library never called is unloaded again when it is
// dropped, so that a refused file is neither kept locked nor kept running.
// Each file is held open from its identity to its load (HeldFile), so the
// identity known of the library is that of the file loaded.
#pragma once

#include "LinkLibrary.h"
#include "LinkTrust.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace card {

// What loading a candidate file found.
enum class LinkFileState {
    Usable,          // loaded, with all six entry points
    NotFullyQualified, // relative, drive- or root-relative, or a device path: refused unseen
    NoValue,         // the command line named no file
    Missing,         // no such file
    WrongName,       // not named as the link library is
    NotALibrary,     // the system would not load it
    LacksEntryPoint, // loaded, but one of the six entry points is not there
    Changed,         // not the file it had to be: it changed since it was judged
};

class LoadedLinkLibrary final : public LinkLibrary {
public:
    // Tries each candidate path in turn; the first library that provides
    // all six entry points wins. A path not fully qualified is skipped.
    // With mustBe given, a file is loaded only while its identity is that
    // one. The identity of the file loaded is read then, or when
    // noteIdentity asks for it: hashing the file takes a moment.
    explicit LoadedLinkLibrary(const QStringList &candidates = defaultCandidates(), const FileIdentity &mustBe = {},
                               bool noteIdentity = false);
    // Loads the file held, as it is now.
    explicit LoadedLinkLibrary(const HeldFile &file);
    ~LoadedLinkLibrary() override;

    // The library beside the executable.
    static QStringList defaultCandidates();

    bool available() const override { return loaded_; }
    // What the last candidate tried came to; Usable once one loaded.
    LinkFileState state() const { return state_; }
    // The file loaded; empty when none.
    QString fileName() const { return loaded_ ? fileName_ : QString(); }
    // What the file loaded was as it loaded; null when none, or when it
    // was not read.
    FileIdentity identity() const { return loaded_ ? identity_ : FileIdentity(); }
    // Why the library is not available, for a maintainer's eyes.
    QString errorString() const { return error_; }

    void initDDE(char *title, StatusCallback, EventCallback, TextCallback) override;
    void registerTitle(char *title) override;
    void getAllText(char *title) override;
    void communicate(char *title, long mode, char *name, char *text) override;
    void unregisterTitle(char *title) override;
    void kill() override;

private:
    class Module;

    LinkFileState tryLoad(const QString &path, const FileIdentity &mustBe, bool noteIdentity);
    LinkFileState tryLoad(const HeldFile &file, const FileIdentity &mustBe, bool noteIdentity);
    bool resolveAll();

    std::unique_ptr<Module> module_;
    std::unique_ptr<HeldFile> held_; // on Linux, while module_ is loaded through it
    bool loaded_ = false;
    bool called_ = false;
    LinkFileState state_ = LinkFileState::Missing;
    QString fileName_;
    FileIdentity identity_;
    QString error_;
    InitDDEFn initDDE_ = nullptr;
    DapiRegisterFn register_ = nullptr;
    DapiGetAllTextFn getAllText_ = nullptr;
    DapiCommunicateFn communicate_ = nullptr;
    DapiUnregisterFn unregister_ = nullptr;
    KillDDEFn kill_ = nullptr;
};

} // namespace card
