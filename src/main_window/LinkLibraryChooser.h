// What the card asks the player about the chat link library after start-up:
// whether to use one found beside a running program, and, from the notice
// that the chat cannot be reached, where the file is. A library the player
// confirms or chooses is loaded from where it lies, the link opened over it
// at once (InitDDE, then DapiRegister, as at start-up), and remembered in
// the preferences file for the next start. The question and Qt's file
// dialog are window-modal but opened without a nested event loop, so a
// test's clicks reach them as a player's do; where Qt is built without its
// file dialog (both Windows builds), Windows' own is used instead.
#pragma once

#include "link/LinkLibrarySearch.h"

#include <QObject>
#include <QString>

namespace card {

class ChatLink;
class MainWindow;
class SwappableLinkLibrary;

class LinkLibraryChooser : public QObject {
    Q_OBJECT
public:
    // A child of window; library and link must outlive it.
    LinkLibraryChooser(MainWindow &window, SwappableLinkLibrary &library, ChatLink &link,
                       const QString &preferencesPath);

    // After start-up's search: asks about an offered library, or tells the
    // player the chat cannot be reached (and why, when a library was named
    // or remembered). Says nothing when the link library is there.
    void begin(const LinkChoice &atStart);

    // The file dialog, as the notice's Locate button opens it.
    void locate();

private:
    void ask(const LinkChoice &choice);
    void take(const QString &path);
    // Why nothing was loaded, or why the card asks again; empty when it need not say.
    QString refusal(const LinkChoice &choice) const;
    QString fileRefusal(const QString &file, LinkFileState state) const;
    // Why the card asks about this library.
    QString askReason(const LinkChoice &choice) const;

    MainWindow &window_;
    SwappableLinkLibrary &library_;
    ChatLink &link_;
    const QString preferencesPath_;
};

} // namespace card
