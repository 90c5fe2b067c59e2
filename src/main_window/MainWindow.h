// The race card's main window.
//
// How the program fits together: the window is built from the layout table
// (controls/Layout.cpp) by the control factory, and owns the panels that
// bind its controls, each owning the core object that holds its data: the
// race panel the race reader (the host's runner lines, the resume marker,
// the runner slots), the bet panel the bet book (bets, total, selected
// bet), from which it starts each send. The application owns the ChatLink,
// the link to the chat client, and lends it to the window, which hands it
// to the panels, and the send's patience to the bet panel: chat text ->
// race reader -> runner slots -> bet entry -> bet book -> SendProgress ->
// BetSender -> ChatLink::trySendToHost -> the host. The window itself runs
// start-up (opening the link), shut-down (closing it) and On Top.
#pragma once

#include "betting/BetSender.h"

#include <QDir>
#include <QWidget>

class QCloseEvent;

namespace card {

class HelpWindows;
class ChatLink;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Start-up: opens the link, restores the saved position and prepares
    // every control. The link must outlive the window. "Send" waits for a
    // busy client with sendPatience: the program passes kSendPatience. The
    // settings file and the scratch file live in workFolder.
    MainWindow(ChatLink &link, const SendPatience &sendPatience, const QDir &workFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Tells the player, once, when the chat cannot be reached.
    void warnIfLinkMissing();

Q_SIGNALS:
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

    ChatLink &link_;
    const QString settingsPath_;
    HelpWindows *help_ = nullptr;
    bool closing_ = false;
};

} // namespace card
