#include "RacePanel.h"

#include "link/CardGlob.h"
#include "controls/ClickLabel.h"
#include "controls/ControlFactory.h"

#include <QLineEdit>
#include <QPushButton>

namespace card {

RacePanel::RacePanel(QWidget *window, Link &link)
    : QObject(window), link_(link),
      hostName_(control<QLineEdit>(window, "HostName")),
      formDisp_(control<QLabel>(window, "FormDisp")),
      thisHorse_(control<QLabel>(window, "ThisHorse")),
      horseToBack_(control<QLineEdit>(window, "HorseToBack"))
{
    for (int i = 0; i < RaceReader::kSlotCount; ++i) {
        auto *slot = control<ClickLabel>(window, runnerSlotName(i));
        slots_[i] = slot;
        connect(slot, &ClickLabel::clicked, this, [this, i] { runnerClicked(i); });
    }
    connect(control<QPushButton>(window, "GetRunners"), &QPushButton::clicked, this, &RacePanel::getRunners);
}

void RacePanel::getRunners()
{
    // No chat delivered: the card goes on showing what it showed, rather
    // than reading the last chat again as if it were new.
    const std::optional<QByteArray> chat = CardGlob::fetchChat(link_);
    if (!chat)
        return;
    QString host = hostName_->text();
    reader_.getRunners(*chat, host);
    if (host != hostName_->text())
        hostName_->setText(host);
    showSlots();
}

void RacePanel::runnerClicked(int index)
{
    if (const std::optional<RunnerDetails> details = reader_.runnerClicked(index)) {
        formDisp_->setText(details->formDisp);
        thisHorse_->setText(details->thisHorse);
        horseToBack_->setText(details->horseToBack);
    }
    showSlots(); // the header reads "Runners" again
}

void RacePanel::showSlots()
{
    for (int i = 0; i < RaceReader::kSlotCount; ++i) {
        const RunnerSlot &slot = reader_.slots()[i];
        slots_[i]->setText(slot.caption);
        if (i > 0)
            setOpaque(slots_[i], slot.opaque);
    }
}

} // namespace card
