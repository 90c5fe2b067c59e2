#include "BetPanel.h"

#include "BetEntry.h"
#include "SendProgress.h"
#include "controls/ClickLabel.h"
#include "controls/ControlFactory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace card {

BetPanel::BetPanel(QWidget *window, Link &link)
    : QObject(window), window_(window), link_(link),
      amount_(control<QLineEdit>(window, "BetAmount")),
      runner_(control<QLineEdit>(window, "HorseToBack")),
      type_(control<QComboBox>(window, "BetType")),
      list_(control<QListWidget>(window, "BetList")),
      total_(control<QLabel>(window, "TotalBet")),
      hostName_(control<QLineEdit>(window, "HostName"))
{
    sending_ = new SendProgress(window_, link_);
    type_->addItems(betTypeChoices());
    type_->setCurrentIndex(0);

    connect(amount_, &QLineEdit::textChanged, this, &BetPanel::amountChanged);
    connect(control<ClickLabel>(window, "AmountLabel(0)"), &ClickLabel::pressed, this, &BetPanel::quickStake);
    connect(control<QPushButton>(window, "AddBets"), &QPushButton::clicked, this, &BetPanel::add);
    connect(control<QPushButton>(window, "DeleteBet"), &QPushButton::clicked, this, &BetPanel::remove);
    connect(control<QPushButton>(window, "ClearBet"), &QPushButton::clicked, this, &BetPanel::clear);
    connect(control<QPushButton>(window, "SendBet"), &QPushButton::clicked, this, &BetPanel::send);
    // Only the player's clicks choose the bet that "Delete" removes.
    connect(list_, &QListWidget::itemClicked, this, [this] { book_.select(list_->currentRow()); });
}

void BetPanel::amountChanged()
{
    const QString shown = settledAmount(amount_->text());
    if (shown != amount_->text())
        amount_->setText(shown); // the change this raises finds it settled
}

void BetPanel::quickStake(Qt::MouseButton button)
{
    amount_->setText(card::quickStake(amount_->text(), button));
}

void BetPanel::add()
{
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
    list_->clear();
    list_->addItems(book_.lines());
    total_->setText(book_.totalText());
}

} // namespace card
