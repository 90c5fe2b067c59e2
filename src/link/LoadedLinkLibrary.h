// The link library loaded at run time by name: first from the executable's
// own folder, then through the system's normal search.
#pragma once

#include "LinkLibrary.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace card {

class LoadedLinkLibrary final : public LinkLibrary {
public:
    // Tries each candidate file name or path in turn; the first library that
    // provides all six entry points wins.
    explicit LoadedLinkLibrary(const QStringList &candidates = defaultCandidates());
    ~LoadedLinkLibrary() override;

    static QStringList defaultCandidates();

    bool available() const override { return loaded_; }
    // Why the library is not available, for a maintainer's eyes.
    QString errorString() const { return error_; }

    void initDDE(char *title, StatusCallback, EventCallback, TextCallback) override;
    void registerTitle(char *title) override;
    void getAllText(char *title) override;
    void communicate(char *title, long mode, char *name, char *text) override;
    void unregisterTitle(char *title) override;
    void kill() override;

private:
    bool resolveAll();

    QLibrary library_;
    bool loaded_ = false;
    QString error_;
    InitDDEFn initDDE_ = nullptr;
    DapiRegisterFn register_ = nullptr;
    DapiGetAllTextFn getAllText_ = nullptr;
    DapiCommunicateFn communicate_ = nullptr;
    DapiUnregisterFn unregister_ = nullptr;
    KillDDEFn kill_ = nullptr;
};

} // namespace card
