// The race card's main window. How the program fits together, from the chat
// to the bets sent, is in docs/architecture.md.
//
// The window is built from its layout table by the control factory and owns
// the panels that bind its controls: the race panel, the bet panel, the
// rules panel, and Help and About. Itself it runs start-up (opening the
// link, restoring the saved position), shut-down (closing the link, saving
// the position), the keyboard order, the fields' accessible names and On
// Top.
#pragma once

#include "betting/BetSender.h"
#include "race/ListingFollower.h"

#include <QDir>
#include <QWidget>

class QCloseEvent;

namespace card {

struct CardFiles;
class BetPanel;
class HelpWindows;
class ChatLink;
class RacePanel;

// Where the window keeps its files: the settings file and the scratch file
// in work, the preferences file and the record of bets in data
// (CardFolders.h decides them for the program). One folder serves both.
struct WindowFolders {
    WindowFolders(const QDir &both) : work(both), data(both) {} // NOLINT: one folder for all is the common case
    WindowFolders(const QDir &work, const QDir &data, const QString &olderPreferences = {})
        : work(work), data(data), olderPreferences(olderPreferences)
    {
    }
    QDir work;
    QDir data;
    // An older card's preferences file, read for Follow while data has none.
    QString olderPreferences;
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Start-up: opens the link, restores the saved position and prepares
    // every control. The link must outlive the window. "Send" waits for a
    // busy client with sendPatience: the program passes kSendPatience, and
    // kFollowPace for following the listing. The files live in folders.
    // The end of the application (aboutToQuit, which Windows' logoff and
    // shut-down bring without closing any window) closes the window too.
    MainWindow(ChatLink &link, const SendPatience &sendPatience, const WindowFolders &folders,
               const FollowPace &followPace, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Tells the player when the chat cannot be reached, after why (when
    // given), and offers to locate the link library; one notice at a time.
    void warnIfLinkMissing(const QString &why = {});

    // Tells the player, the first time in a run only, that the preferences
    // file could not be written.
    void tellPreferencesNotSaved();

    // Tells the player at once when a folder the card keeps files in cannot
    // be written, naming it, or when portable mode could not be had.
    void tellUnwritableFolders(const CardFiles &files);

Q_SIGNALS:
    // The player asked to locate the link library from that notice.
    void locateLinkLibrary();

    // Shut-down has finished; the program ends now.
    void shutDown();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setKeyboardOrder();
    void nameFields();
    void restorePosition();
    void savePosition() const;
    void setStayOnTop(bool onTop);
    void restoreFollowing(const QString &olderPreferences);
    void finishSend();

    ChatLink &link_;
    const QString settingsPath_;
    const QString preferencesPath_;
    RacePanel *racePanel_ = nullptr;
    BetPanel *betPanel_ = nullptr;
    HelpWindows *help_ = nullptr;
    bool closing_ = false;
    bool toldPreferencesNotSaved_ = false;
};

} // namespace card
