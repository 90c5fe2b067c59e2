// Binds "Get Runners", the runner slots and the runner details to a
// RaceReader fed from the link, and "Follow" to a ListingFollower that
// repeats the click's read until the host is ready. The filled slots are
// one stop of the keyboard's Tab order, the one last moved to (at first the
// lowest runner); the arrows, Home and End move among them. A marker line
// from another speaker than the host shows a notice that offers to take
// that speaker as the host; the host stays unless the player takes it.
#pragma once

#include "ListingFollower.h"
#include "RaceReader.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>


class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace card {

class ChatLink;

class RacePanel : public QObject {
    Q_OBJECT
public:
    // window holds the controls named in the main window's layout table;
    // the scratch file goes to workFolder; following reads at pace.
    RacePanel(QWidget *window, ChatLink &link, const QDir &workFolder, const FollowPace &pace);

    // Ends following, as when the card closes.
    void stopFollowing() { follower_.stop(); }

    // While a send is under way nothing it relies on moves: a "Get Runners"
    // click waits and is made once when the send ends, following's reads
    // wait, the host field is read-only and an offered host cannot be taken.
    void setSending(bool sending);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void getRunners();
    ListingRead readChat();
    void followingChanged();
    void describeHeader();
    void runnerClicked(int index);
    void showSlots();
    void moveKeyboardStop(int index, bool focus);
    void nameDetails();
    void offerHost(const HostOffer &offer);
    void takeHost(const QString &name);

    QWidget *window_;
    ChatLink &link_;
    RaceReader reader_;
    ListingFollower follower_;
    QCheckBox *followBox_;
    std::array<QLabel *, kRunnerCount + 1> slots_{}; // as the reader's slots
    int keyboardStop_ = 0; // the slot Tab stops on; 0 while none is filled
    QLineEdit *hostField_;
    QLabel *detailsBox_;
    QLabel *shownRunner_;
    QLineEdit *runnerField_;
    QPushButton *getRunnersButton_ = nullptr;
    QPointer<QPushButton> takeHostButton_; // in the open offer's notice
    bool sending_ = false;
    bool clickWaiting_ = false; // a click made during the send, to make when it ends
};

} // namespace card
