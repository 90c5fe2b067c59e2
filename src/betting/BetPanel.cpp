#include "BetPanel.h"

#include "BetEntry.h"
#include "BetListDelegate.h"
#include "SendProgress.h"
#include "controls/ClickLabel.h"
#include "controls/ControlFactory.h"
#include "controls/ControlNames.h"
#include "controls/EntryField.h"
#include "text/TextHelpers.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace card {

BetPanel::BetPanel(QWidget *window, ChatLink &link, const SendPatience &patience, const QDir &recordFolder)
    : QObject(window), window_(window),
      amountField_(control<EntryField>(window, controlName::kAmountField)),
      quickStakeLabel_(control<ClickLabel>(window, controlName::kAmountCaption)),
      runnerField_(control<QLineEdit>(window, controlName::kRunnerField)),
      betTypeField_(control<QComboBox>(window, controlName::kBetTypeField)),
      betList_(control<QListWidget>(window, controlName::kBetList)),
      totalFigure_(control<QLabel>(window, controlName::kTotalFigure)),
      hostField_(control<QLineEdit>(window, controlName::kHostField)),
      totalCaption_(control<QLabel>(window, controlName::kTotalCaption)->text().trimmed()),
      sendProgress_(new SendProgress(window, link, patience)), record_(recordFolder)
{
    betList_->setItemDelegate(new BetListDelegate(betList_));
    connect(sendProgress_, &SendProgress::betEnded, this, &BetPanel::betEnded);
    connect(sendProgress_, &SendProgress::finished, this, [this] { tellSending(false); });
    betTypeField_->addItems(betTypeChoices());
    betTypeField_->setCurrentIndex(0);

    connect(amountField_, &QLineEdit::textChanged, this, &BetPanel::amountChanged);
    connect(amountField_, &QLineEdit::editingFinished, this, &BetPanel::settleTyped);
    connect(quickStakeLabel_, &ClickLabel::pressed, this, &BetPanel::quickStake);
    // Tab reaches it; a click leaves the focus where it was, as it always has.
    quickStakeLabel_->setFocusPolicy(Qt::TabFocus);
    describeQuickStake();
    connect(control<QPushButton>(window, controlName::kAddButton), &QPushButton::clicked, this, &BetPanel::add);
    connect(control<QPushButton>(window, controlName::kDeleteButton), &QPushButton::clicked, this, &BetPanel::remove);
    connect(control<QPushButton>(window, controlName::kClearButton), &QPushButton::clicked, this, &BetPanel::clear);
    connect(control<QPushButton>(window, controlName::kSendButton), &QPushButton::clicked, this, &BetPanel::send);
    // However the player moves the highlight; showBook() keeps these quiet.
    connect(betList_, &QListWidget::currentRowChanged, this, &BetPanel::highlightMoved);
    connect(betList_, &QListWidget::itemSelectionChanged, this, &BetPanel::highlightMoved);
    nameTotal();
}

bool BetPanel::isSending() const { return sendProgress_->isSending(); }

// A number still being typed is held as typed, because no rewrite of each
// keystroke's text gives the rule's result for the whole ("12.50" would end
// as "1250", "-5" as "5"). It settles when the player moves on; text the
// program sets, and pasted text, settle at once.
void BetPanel::amountChanged()
{
    if (!amountField_->typing())
        settleAmount();
    describeQuickStake();
}

void BetPanel::settleTyped()
{
    // Only what the player changed: the empty field at start-up stays empty
    // until the rule has had a change to work on.
    if (amountField_->isModified())
        settleAmount();
}

void BetPanel::settleAmount()
{
    const QString shown = settledAmount(amountField_->text());
    if (shown != amountField_->text())
        amountField_->setText(shown); // the change this raises finds it settled
}

void BetPanel::quickStake(Qt::MouseButton button)
{
    settleTyped(); // a click takes no focus, so the field may still be typed into
    amountField_->setText(card::quickStake(amountField_->text(), button));
}

void BetPanel::describeQuickStake()
{
    // A screen reader presents the label as a button whose press adds the
    // left button's stake; the keys and the other buttons are told in
    // words. The amount leads, so that a reader that speaks the change
    // after a key press speaks the new amount first.
    const QString amount = amountField_->text();
    const QString keys = tr("Space or Enter adds %1 to the amount, with Shift %2, with Ctrl %3; so do the "
                            "left, right and middle mouse buttons.")
                             .arg(quickStakeStep(Qt::LeftButton))
                             .arg(quickStakeStep(Qt::RightButton))
                             .arg(quickStakeStep(Qt::MiddleButton));
    quickStakeLabel_->setAccessibleDescription(amount.isEmpty() ? keys
                                                                : tr("The amount is %1. %2").arg(amount, keys));
}

void BetPanel::highlightMoved()
{
    const int row = betList_->currentRow();
    book_.select(row >= 0 && betList_->item(row)->isSelected() ? row : -1);
}

void BetPanel::add()
{
    settleTyped();
    if (book_.add(amountField_->text(), runnerField_->text(), betTypeField_->currentText(), hostField_->text())
        == BetBook::AddResult::Failed) {
        amountField_->setText(QString());
        runnerField_->setText(QString());
    }
    showBook();
    const QStringList held = book_.replacedHeldLines();
    if (!held.isEmpty()) {
        showNotice(window_, "EarlierBetHeld",
                   tr("The host still holds the earlier bet:\n%1\n\nThe new line waits to be sent, and sending it "
                      "does not take the earlier bet back: settle that with the host.")
                       .arg(held.join(u'\n')));
    }
}

void BetPanel::remove()
{
    book_.deleteSelected();
    showBook();
}

void BetPanel::clear()
{
    book_.clear();
    amountField_->setText(QString());
    runnerField_->setText(QString());
    showBook();
}

namespace {

// Each line with what became of it, to whom and when, one a line.
QString linesWithStates(const QList<Bet> &bets, const QStringList &lines)
{
    QStringList told;
    for (const Bet &bet : bets) {
        const QString line = betLine(bet);
        if (lines.contains(line))
            told << line + QStringLiteral(": ") + betStateDescription(bet);
    }
    return told.join(u'\n');
}

// Each line with the host it was made for, one a line.
QString linesWithHosts(const QList<Bet> &bets)
{
    QStringList told;
    for (const Bet &bet : bets)
        told << QObject::tr("%1, made for %2").arg(betLine(bet), bet.madeFor);
    return told.join(u'\n');
}

// The lines of bets, as the list orders them.
QStringList linesOf(const QList<Bet> &bets)
{
    QStringList lines;
    for (const Bet &bet : bets)
        lines << betLine(bet);
    return lines;
}

QStringList without(QStringList lines, const QStringList &leftOut)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString &line) { return leftOut.contains(line); }),
                lines.end());
    return lines;
}

} // namespace

// A bet goes to the host once, and to the host it was made for: the host
// books each message it gets, and the player pays for each. Lines made for
// another host, and lines that went or may have gone, go only when the
// player says so.
void BetPanel::send()
{
    if (isSending())
        return;
    // A question answered goes some moments later: only one still open counts.
    for (const char *asking : {"SendAgain", "SendUnanswered", "SendToOtherHost"}) {
        const auto *box = window_->findChild<QMessageBox *>(QString::fromLatin1(asking));
        if (box && box->isVisible())
            return;
    }
    // The host as the send begins: a field that changes later changes nothing.
    sendHost_ = hostField_->text();
    const QString host = trim(sendHost_);
    const QList<Bet> other = host.isEmpty() ? QList<Bet>() : book_.madeForOtherHost(book_.lines(), host);
    if (other.isEmpty()) {
        sendAsPlanned({});
        return;
    }
    const QStringList otherLines = linesOf(other);
    askBeforeSending("SendToOtherHost",
                     tr("These bets were made for another host:\n%1\n\nThe host now is %2. Send them to %2?")
                         .arg(linesWithHosts(other), host),
                     {}, otherLines, [this](const QStringList &leftOut) { sendAsPlanned(leftOut); });
}

// The rest of Send, leaving out the lines the player kept from the host.
void BetPanel::sendAsPlanned(const QStringList &leftOut)
{
    SendPlan plan = book_.sendPlan();
    plan.toSend = without(plan.toSend, leftOut);
    plan.unanswered = without(plan.unanswered, leftOut);
    const QStringList listed = without(book_.lines(), leftOut);
    plan.allSent = !listed.isEmpty() && plan.toSend.isEmpty() && plan.unanswered.isEmpty();
    if (trim(sendHost_).isEmpty() || (plan.unanswered.isEmpty() && !plan.allSent)) {
        startSend(plan.toSend);
        return;
    }
    const QString host = trim(sendHost_);
    const auto send = [this](const QStringList &lines) { startSend(lines); };
    if (plan.allSent) {
        askBeforeSending("SendAgain",
                         tr("Every bet in the list has gone:\n%1\n\nThe host books each bet it gets. Send them "
                            "all to %2 again?")
                             .arg(linesWithStates(book_.bets(), listed), host),
                         listed, {}, send);
        return;
    }
    QStringList withUnanswered;
    for (const QString &line : listed) {
        if (plan.toSend.contains(line) || plan.unanswered.contains(line))
            withUnanswered << line;
    }
    QString question = tr("The chat link did not say whether these bets went, so the host may have them "
                          "already:\n%1\n\nSend them to %2 again?")
                           .arg(linesWithStates(book_.bets(), plan.unanswered), host);
    if (!plan.toSend.isEmpty())
        question += QLatin1Char(' ') + tr("The bets not sent yet go either way.");
    askBeforeSending("SendUnanswered", question, withUnanswered, plan.toSend, send);
}

// Asks beside the window, with No the default (Return and Escape answer
// it), and hands ifYes or ifNo to then once answered. Window-modal, so the
// list cannot change under the question.
void BetPanel::askBeforeSending(const char *name, const QString &question, const QStringList &ifYes,
                                const QStringList &ifNo, std::function<void(const QStringList &)> then)
{
    auto *box = new QMessageBox(QMessageBox::Question, window_->windowTitle(), question,
                                QMessageBox::Yes | QMessageBox::No, window_);
    box->setObjectName(QString::fromLatin1(name));
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, ifYes, ifNo, then] {
        then(box->clickedButton() == box->button(QMessageBox::Yes) ? ifYes : ifNo);
    });
    box->open();
}

void BetPanel::startSend(const QStringList &lines)
{
    betsSent_.clear();
    for (const Bet &bet : book_.bets()) {
        const QString line = betLine(bet);
        if (lines.contains(line))
            betsSent_.insert(line, bet);
    }
    if (lines.isEmpty() || trim(sendHost_).isEmpty())
        return;
    book_.markBeingSent(lines);
    tellSending(true);
    sendProgress_->send(sendHost_, lines);
    if (!isSending())
        tellSending(false);
}

void BetPanel::tellSending(bool sending)
{
    if (sending == sendingTold_)
        return;
    sendingTold_ = sending;
    Q_EMIT sendingChanged(sending);
}

void BetPanel::betEnded(const QString &line, BetState state, const QString &status)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString host = trim(sendHost_);
    book_.recordTry(betsSent_.value(line), state, host, now);
    showBook();
    if (!record_.append(now, host, line, state, status) && !recordFailureTold_) {
        recordFailureTold_ = true;
        showNotice(window_, "BetRecordFailed",
                   tr("The race card cannot write its record of bets, %1: %2\n\nSending goes on; note "
                      "yourself which bets went. The card tells this once until it starts again.")
                       .arg(QDir::toNativeSeparators(record_.path()), record_.errorString()));
    }
}

void BetPanel::showBook()
{
    // The refresh keeps the selected index and highlights the line at it,
    // so what is highlighted is what "Delete" removes.
    // The rows are rewritten in place rather than made afresh, so that
    // what a screen reader holds of a row stays that row.
    const QSignalBlocker quiet(betList_);
    const QList<Bet> &bets = book_.bets();
    while (betList_->count() > bets.size())
        delete betList_->takeItem(betList_->count() - 1);
    for (int row = 0; row < bets.size(); ++row) {
        QListWidgetItem *item = row < betList_->count() ? betList_->item(row) : new QListWidgetItem(betList_);
        const Bet &bet = bets[row];
        item->setText(betLine(bet));
        item->setData(BetListDelegate::kStateWordRole,
                      bet.state == BetState::Waiting ? QString() : betStateWord(bet.state));
        const QString state = betStateDescription(bet);
        item->setData(Qt::AccessibleDescriptionRole, state);
        item->setToolTip(state);
    }
    const int selected = book_.selectedIndex();
    betList_->setCurrentRow(selected >= 0 && selected < betList_->count() ? selected : -1);
    totalFigure_->setText(book_.totalText());
    nameTotal();
}

void BetPanel::nameTotal()
{
    // The figure alone would say nothing to a screen reader's user. What
    // the host was sent follows it, once something went: the total is the
    // list's, and the list may have changed since.
    QString name = QStringLiteral("%1: %2").arg(totalCaption_, totalFigure_->text().trimmed());
    const QString sent = trim(book_.sentTotalText());
    const QString unanswered = trim(book_.unansweredTotalText());
    QString owed;
    if (sent != QLatin1String("0") || unanswered != QLatin1String("0")) {
        owed = tr("Sent to the host since the card started: %1").arg(sent);
        if (unanswered != QLatin1String("0"))
            owed += tr(", and %1 more the chat link did not answer for").arg(unanswered);
        name += QStringLiteral(". ") + owed;
    }
    totalFigure_->setAccessibleName(name);
    totalFigure_->setToolTip(owed);
}

} // namespace card
