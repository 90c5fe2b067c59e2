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

class HelpWindows;
class ChatLink;
class RacePanel;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Start-up: opens the link, restores the saved position and prepares
    // every control. The link must outlive the window. "Send" waits for a
    // busy client with sendPatience: the program passes kSendPatience, and
    // kFollowPace for following the listing. The settings file, the
    // preferences file and the scratch file live in workFolder.
    MainWindow(ChatLink &link, const SendPatience &sendPatience, const QDir &workFolder,
               const FollowPace &followPace, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Tells the player when the chat cannot be reached, after why (when
    // given), and offers to locate the link library; one notice at a time.
    void warnIfLinkMissing(const QString &why = {});

    // Tells the player, the first time in a run only, that the preferences
    // file could not be written.
    void tellPreferencesNotSaved();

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
    void restoreFollowing();

    ChatLink &link_;
    const QString settingsPath_;
    const QString preferencesPath_;
    RacePanel *racePanel_ = nullptr;
    HelpWindows *help_ = nullptr;
    bool closing_ = false;
    bool toldPreferencesNotSaved_ = false;
};

} // namespace card
