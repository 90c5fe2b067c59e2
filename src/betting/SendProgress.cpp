/*
 * Turns the signals of one BetSender into a progress dialog and a closing notice. A send arms
 * showTimer_, and betWaits stores the waiting bet's position and line even before there is a
 * dialog, so showProgress can fill it from them when the timer fires. The sender's finished signal
 * leads to sendEnded, which removes the dialog. Closing the window during a send sets closing_,
 * and from then on neither dialog nor notice appears.
 */
#include "SendProgress.h"

#include "controls/ControlFactory.h"

#include <QEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace card {

SendProgress::SendProgress(QWidget *window, ChatLink &link, const SendPatience &patience)
    : QObject(window), window_(window), progressAfterMs_(patience.progressAfterMs),
      sender_(new BetSender(link, patience, this))
{
    connect(sender_, &BetSender::waiting, this, &SendProgress::betWaits);
    connect(sender_, &BetSender::betEnded, this, &SendProgress::betEnded);
    connect(sender_, &BetSender::finished, this, &SendProgress::sendEnded);
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &SendProgress::showProgress);
    window_->installEventFilter(this);
}

void SendProgress::send(const QString &hostName, const QStringList &lines)
{
    if (sender_->isSending())
        return;
    bet_ = 1;
    count_ = int(lines.size());
    line_ = lines.value(0);
    // Armed before the send, since the first tries run inside that call and sendEnded may already
    // stop the timer there.
    showTimer_.start(progressAfterMs_);
    sender_->send(hostName, lines);
    // Nothing to send, or every bet went at once.
    if (!sender_->isSending())
        showTimer_.stop();
}

void SendProgress::sendEnded(const SendReport &report)
{
    showTimer_.stop();
    // Cancel ends the send from a later sender step, not inside the dialog's own signal, so the
    // dialog can be deleted directly.
    delete dialog_;
    dialog_ = nullptr;
    Q_EMIT finished();
    if (closing_)
        return;
    const QString message = sendReportMessage(report);
    if (!message.isEmpty()) {
        // Not modal, so the list stays in reach while the player reads it.
        showNotice(window_, "BetsNotSent", message);
    }
}

bool SendProgress::eventFilter(QObject *watched, QEvent *event)
{
    // Shut-down closes the link: the send ends at once, untold.
    if (watched == window_ && event->type() == QEvent::Close && sender_->isSending()) {
        closing_ = true;
        if (dialog_)
            dialog_->hide();
        sender_->cancel();
    }
    return QObject::eventFilter(watched, event);
}

void SendProgress::showProgress()
{
    // After a close the timer can still fire before the sender's last step.
    if (dialog_ || closing_)
        return;
    dialog_ = new QProgressDialog(window_);
    dialog_->setObjectName(QStringLiteral("SendProgress"));
    dialog_->setWindowTitle(window_->windowTitle());
    // On a modal dialog setValue() would process events, running other handlers inside betWaits.
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // showTimer_ has already done the waiting, so the dialog adds no delay of its own.
    dialog_->setMinimumDuration(0);
    dialog_->setRange(0, count_);
    connect(dialog_, &QProgressDialog::canceled, sender_, &BetSender::cancel);
    updateProgress();
    dialog_->show();
}

void SendProgress::betWaits(int bet, int count, const QString &line)
{
    bet_ = bet;
    count_ = count;
    line_ = line;
    updateProgress();
}

void SendProgress::updateProgress()
{
    if (!dialog_)
        return;
    // The bet line goes in last, so a "%1" typed in it is not replaced.
    dialog_->setLabelText(tr("Waiting for the chat to take bet %1 of %2:\n%3").arg(bet_).arg(count_).arg(line_));
    // Counts bets already ended: while bet 3 of 5 waits, the bar stands at 2 of 5.
    dialog_->setValue(bet_ - 1);
}

} // namespace card
