#include "BetPanel.h"

#include "BetEntry.h"
#include "SendProgress.h"
#include "controls/ClickLabel.h"
#include "controls/ControlFactory.h"
#include "controls/ControlNames.h"
#include "controls/EntryField.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace card {

BetPanel::BetPanel(QWidget *window, ChatLink &link, const SendPatience &patience)
    : QObject(window),
      amountField_(control<EntryField>(window, controlName::kAmountField)),
      quickStakeLabel_(control<ClickLabel>(window, controlName::kAmountCaption)),
      runnerField_(control<QLineEdit>(window, controlName::kRunnerField)),
      betTypeField_(control<QComboBox>(window, controlName::kBetTypeField)),
      betList_(control<QListWidget>(window, controlName::kBetList)),
      totalFigure_(control<QLabel>(window, controlName::kTotalFigure)),
      hostField_(control<QLineEdit>(window, controlName::kHostField)),
      totalCaption_(control<QLabel>(window, controlName::kTotalCaption)->text().trimmed()),
      sendProgress_(new SendProgress(window, link, patience))
{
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
    if (book_.add(amountField_->text(), runnerField_->text(), betTypeField_->currentText()) == BetBook::AddResult::Failed) {
        amountField_->setText(QString());
        runnerField_->setText(QString());
    }
    showBook();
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

void BetPanel::send()
{
    sendProgress_->send(hostField_->text(), book_.lines());
}

void BetPanel::showBook()
{
    // The refresh keeps the selected index and highlights the line at it,
    // so what is highlighted is what "Delete" removes.
    const QSignalBlocker quiet(betList_);
    betList_->clear();
    betList_->addItems(book_.lines());
    const int selected = book_.selectedIndex();
    if (selected >= 0 && selected < betList_->count())
        betList_->setCurrentRow(selected);
    totalFigure_->setText(book_.totalText());
    nameTotal();
}

void BetPanel::nameTotal()
{
    // The figure alone would say nothing to a screen reader's user.
    totalFigure_->setAccessibleName(QStringLiteral("%1: %2").arg(totalCaption_, totalFigure_->text().trimmed()));
}

} // namespace card
