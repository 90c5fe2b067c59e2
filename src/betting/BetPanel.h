// Binds the bet entry fields, the bet list and its buttons to a BetBook,
// and "Send" to the link: each line shows what became of it, "Send" sends
// only what has not gone and asks before sending anything again, and each
// try that ends goes into the record of bets.
#pragma once

#include "BetBook.h"
#include "BetRecord.h"
#include "BetSender.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QDir;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace card {

class ClickLabel;
class EntryField;
class ChatLink;
class SendProgress;

class BetPanel : public QObject {
    Q_OBJECT
public:
    // window holds the controls named in the main window's layout table;
    // "Send" waits for the client with the patience given, and each try
    // that ends is appended to the record of bets in recordFolder.
    BetPanel(QWidget *window, ChatLink &link, const SendPatience &patience, const QDir &recordFolder);

    // A send has started and not yet ended.
    bool isSending() const;

    // Only tests read it: the list shows the index Delete acts on only while a line stands there.
    const BetBook &book() const { return book_; }

Q_SIGNALS:
    // A send has started (true) or ended (false): what reads the race
    // holds still in between, so nothing moves under the send.
    void sendingChanged(bool sending);

private:
    void amountChanged();
    void settleTyped();
    void settleAmount();
    void highlightMoved();
    void quickStake(Qt::MouseButton button);
    void describeQuickStake();
    void add();
    void remove();
    void clear();
    void send();
    void sendAsPlanned(const QStringList &leftOut);
    void askBeforeSending(const char *name, const QString &question, const QStringList &ifYes,
                          const QStringList &ifNo, std::function<void(const QStringList &)> then);
    void startSend(const QStringList &lines);
    void tellSending(bool sending);
    void betEnded(const QString &line, BetState state, const QString &status);
    void showBook();
    void nameTotal();

    BetBook book_;
    QWidget *window_;
    EntryField *amountField_;
    ClickLabel *quickStakeLabel_;
    QLineEdit *runnerField_;
    QComboBox *betTypeField_;
    QListWidget *betList_;
    QLabel *totalFigure_;
    QLineEdit *hostField_;
    QString totalCaption_;
    SendProgress *sendProgress_;
    BetRecord record_;
    bool recordFailureTold_ = false;
    bool sendingTold_ = false;
    // The send under way: the host as typed, and each bet as it was when
    // the send began, by its line.
    QString sendHost_;
    QHash<QString, Bet> betsSent_;
};

} // namespace card
