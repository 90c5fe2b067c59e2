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

BetPanel::BetPanel(QWidget *window, ChatLink &link)
    : QObject(window), window_(window), link_(link),
      amount_(control<EntryField>(window, controlName::kAmountField)),
      runner_(control<QLineEdit>(window, controlName::kRunnerField)),
      type_(control<QComboBox>(window, controlName::kBetTypeField)),
      list_(control<QListWidget>(window, controlName::kBetList)),
      total_(control<QLabel>(window, controlName::kTotalFigure)),
      hostName_(control<QLineEdit>(window, controlName::kHostField)),
      totalCaption_(control<QLabel>(window, controlName::kTotalCaption)->text().trimmed())
{
    sending_ = new SendProgress(window_, link_);
    type_->addItems(betTypeChoices());
    type_->setCurrentIndex(0);

    connect(amount_, &QLineEdit::textChanged, this, &BetPanel::amountChanged);
    connect(amount_, &QLineEdit::editingFinished, this, &BetPanel::settleTyped);
    auto *quickStakeLabel = control<ClickLabel>(window, controlName::kAmountCaption);
    connect(quickStakeLabel, &ClickLabel::pressed, this, &BetPanel::quickStake);
    // A screen reader presents the label as a button whose press adds the
    // left button's stake; the other buttons are told in words.
    quickStakeLabel->setAccessibleDescription(
        tr("Adds %1 to the amount; the right button adds %2, the middle button %3.")
            .arg(quickStakeStep(Qt::LeftButton))
            .arg(quickStakeStep(Qt::RightButton))
            .arg(quickStakeStep(Qt::MiddleButton)));
    connect(control<QPushButton>(window, controlName::kAddButton), &QPushButton::clicked, this, &BetPanel::add);
    connect(control<QPushButton>(window, controlName::kDeleteButton), &QPushButton::clicked, this, &BetPanel::remove);
    connect(control<QPushButton>(window, controlName::kClearButton), &QPushButton::clicked, this, &BetPanel::clear);
    connect(control<QPushButton>(window, controlName::kSendButton), &QPushButton::clicked, this, &BetPanel::send);
    // However the player moves the highlight; showBook() keeps these quiet.
    connect(list_, &QListWidget::currentRowChanged, this, &BetPanel::highlightMoved);
    connect(list_, &QListWidget::itemSelectionChanged, this, &BetPanel::highlightMoved);
    nameTotal();
}

// A number still being typed is held as typed, because no rewrite of each
// keystroke's text gives the rule's result for the whole ("12.50" would end
// as "1250", "-5" as "5"). It settles when the player moves on; text the
// program sets, and pasted text, settle at once.
void BetPanel::amountChanged()
{
    if (!amount_->typing())
        settleAmount();
}

void BetPanel::settleTyped()
{
    // Only what the player changed: the empty field at start-up stays empty
    // until the rule has had a change to work on.
    if (amount_->isModified())
        settleAmount();
}

void BetPanel::settleAmount()
{
    const QString shown = settledAmount(amount_->text());
    if (shown != amount_->text())
        amount_->setText(shown); // the change this raises finds it settled
}

void BetPanel::quickStake(Qt::MouseButton button)
{
    settleTyped(); // the label takes no focus, so the field may still be typed into
    amount_->setText(card::quickStake(amount_->text(), button));
}

void BetPanel::highlightMoved()
{
    const int row = list_->currentRow();
    book_.select(row >= 0 && list_->item(row)->isSelected() ? row : -1);
}

void BetPanel::add()
{
    settleTyped();
    if (book_.add(amount_->text(), runner_->text(), type_->currentText()) == BetBook::AddResult::Failed) {
        amount_->setText(QString());
        runner_->setText(QString());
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
    amount_->setText(QString());
    runner_->setText(QString());
    showBook();
}

void BetPanel::send()
{
    sending_->send(hostName_->text(), book_.lines());
}

void BetPanel::showBook()
{
    // The refresh keeps the selected index and highlights the line at it,
    // so what is highlighted is what "Delete" removes.
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->addItems(book_.lines());
    const int selected = book_.selectedIndex();
    if (selected >= 0 && selected < list_->count())
        list_->setCurrentRow(selected);
    total_->setText(book_.totalText());
    nameTotal();
}

void BetPanel::nameTotal()
{
    // The figure alone would say nothing to a screen reader's user.
    total_->setAccessibleName(QStringLiteral("%1: %2").arg(totalCaption_, total_->text().trimmed()));
}

} // namespace card
