// The "Send" button's side of a send: runs a BetSender over the bet list,
// shows a progress window with Cancel once a send takes longer than its
// patience's progressAfterMs (a second, in the program), and at the end,
// when a bet was not sent or got no status, tells the player which.
//
// Nothing here waits: "Send" starts the send and returns, and the window
// goes on running its own event loop while the sender's timer steps from
// try to try. Cancel, a second "Send" and closing the window only change
// state; the send's end, whenever it comes, shows the outcome. So no
// handler runs inside another, and none finds its object gone.
#pragma once

#include "BetSender.h"

#include <QObject>
#include <QTimer>

class QProgressDialog;
class QWidget;

namespace card {

class ChatLink;

class SendProgress : public QObject {
    Q_OBJECT
public:
    // window is the main window: the progress window and the report show
    // beside it, and closing it cancels the send. patience is the sender's.
    SendProgress(QWidget *window, ChatLink &link, const SendPatience &patience);

    // Starts sending lines (a copy: the list may change meanwhile) to
    // hostName, and returns. Does nothing while a send is under way.
    void send(const QString &hostName, const QStringList &lines);

    bool isSending() const { return sender_->isSending(); }

Q_SIGNALS:
    // The sender's: the try at line ended in state, its call reporting status.
    void betEnded(const QString &line, card::BetState state, const QString &status);
    // A send that started has ended; isSending() is already false.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProgress();
    void betWaits(int bet, int count, const QString &line);
    void updateProgress();
    void sendEnded(const SendReport &report);

    QWidget *window_;
    const int progressAfterMs_;
    BetSender *sender_;
    QTimer showTimer_;
    QProgressDialog *dialog_ = nullptr;
    bool closing_ = false;
    int bet_ = 0;
    int count_ = 0;
    QString line_;
};

} // namespace card
