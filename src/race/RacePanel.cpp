#include "RacePanel.h"

#include "SlotNavigation.h"
#include "link/ChatLink.h"
#include "controls/ClickLabel.h"
#include "controls/ControlFactory.h"
#include "controls/ControlNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace card {

RacePanel::RacePanel(QWidget *window, ChatLink &link, const QDir &workFolder, const FollowPace &pace)
    : QObject(window), window_(window), link_(link), reader_(workFolder),
      follower_(pace, [this] { return readChat(); }, [this] { return !sending_ && !link_.callUnderWay(); },
                this),
      followBox_(control<QCheckBox>(window, controlName::kFollowBox)),
      hostField_(control<QLineEdit>(window, controlName::kHostField)),
      detailsBox_(control<QLabel>(window, controlName::kRunnerDetails)),
      shownRunner_(control<QLabel>(window, controlName::kShownRunner)),
      runnerField_(control<QLineEdit>(window, controlName::kRunnerField))
{
    for (int i = 0; i <= kRunnerCount; ++i) {
        auto *slot = control<ClickLabel>(window, runnerSlotName(i));
        slots_[i] = slot;
        connect(slot, &ClickLabel::clicked, this, [this, i] { runnerClicked(i); });
        if (i > 0)
            slot->installEventFilter(this);
    }
    getRunnersButton_ = control<QPushButton>(window, controlName::kGetRunnersButton);
    connect(getRunnersButton_, &QPushButton::clicked, this, &RacePanel::getRunners);
    follower_.setEnabled(followBox_->isChecked());
    connect(followBox_, &QCheckBox::toggled, &follower_, &ListingFollower::setEnabled);
    connect(&follower_, &ListingFollower::started, this, &RacePanel::followingChanged);
    connect(&follower_, &ListingFollower::stopped, this, &RacePanel::followingChanged);
    followBox_->setAccessibleName(tr("Follow the listing"));
    followBox_->setAccessibleDescription(tr("After Get Runners, keep reading the chat until the host is ready "
                                            "for bets"));
    followBox_->setToolTip(followBox_->accessibleDescription());
    nameDetails();
    describeHeader();
}

void RacePanel::getRunners()
{
    // The send reads the host field and calls the library between its
    // tries: the click waits for it to end.
    if (sending_) {
        clickWaiting_ = true;
        return;
    }
    follower_.clicked(readChat());
}

void RacePanel::setSending(bool sending)
{
    sending_ = sending;
    hostField_->setReadOnly(sending);
    if (takeHostButton_)
        takeHostButton_->setEnabled(!sending);
    if (!sending && std::exchange(clickWaiting_, false))
        getRunners();
}

// The click's read, which following repeats: it touches the host's name,
// the slots and the header's description, nothing the player is working on.
ListingRead RacePanel::readChat()
{
    // No chat delivered: the card goes on showing what it showed, rather
    // than reading the last chat again as if it were new.
    const std::optional<QByteArray> chat = link_.fetchChat();
    if (!chat)
        return {};
    const QStringList before = reader_.runnerLines();
    const bool wasReady = reader_.hostReady();
    // Only an empty field changes: a host the field names stays.
    const QString host = reader_.getRunners(*chat, hostField_->text());
    if (host != hostField_->text())
        hostField_->setText(host);
    showSlots();
    describeHeader();
    const ListingRead read{true, reader_.hostReady(), reader_.runnerLines() != before, reader_.offer().has_value()};
    if (reader_.offer())
        offerHost(*reader_.offer());
    if (callsForPlayer(wasReady, read, window_->isActiveWindow()))
        QApplication::alert(window_);
    return read;
}

namespace {

QString markerLineNamed(HostMarker marker)
{
    switch (marker) {
    case HostMarker::Banner:
        return RacePanel::tr("the host's banner");
    case HostMarker::Ready:
        return RacePanel::tr("the host's call for bets, \"I am now ready to accept your bets\"");
    case HostMarker::Experts:
        return RacePanel::tr("the host's line before the runners, \"Here is what our experts have to say\"");
    }
    return {};
}

// A name as a button's text shows it, not as a mnemonic.
QString onButton(QString name)
{
    return name.replace(u'&', QLatin1String("&&"));
}

} // namespace

void RacePanel::offerHost(const HostOffer &offer)
{
    // The player's bets go to the host the field names; only the player
    // changes it. A newer offer replaces an open one.
    const QString host = hostField_->text();
    const QString text =
        tr("%1 posted %2. The card keeps %3 as the host, and your bets go to %3.\n\n"
           "Anyone in the room can type that line. Take %1 as the host only if %1 now runs the races you bet on.")
            .arg(offer.speaker, markerLineNamed(offer.marker), host);
    QMessageBox *box = showNotice(window_, "HostOffered", text);
    box->setIcon(QMessageBox::Question);
    // The notice's own button keeps the host: the box already knows it as
    // the one Escape presses.
    auto *keep = qobject_cast<QPushButton *>(box->button(QMessageBox::Ok));
    keep->setText(tr("&Keep %1 as host").arg(onButton(host)));
    keep->setObjectName(QStringLiteral("KeepHost"));
    keep->setAccessibleDescription(tr("Bets go on going to %1").arg(host));
    QPushButton *take = box->addButton(tr("&Take %1 as host").arg(onButton(offer.speaker)), QMessageBox::ActionRole);
    take->setObjectName(QStringLiteral("TakeOfferedHost"));
    take->setAccessibleDescription(tr("Bets then go to %1, and the card reads %1's race").arg(offer.speaker));
    take->setEnabled(!sending_);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    keep->setFocus(Qt::OtherFocusReason);
    box->setAccessibleName(tr("Another host?"));
    box->setAccessibleDescription(text);
    connect(take, &QPushButton::clicked, this, [this, name = offer.speaker] { takeHost(name); });
    takeHostButton_ = take;
}

void RacePanel::takeHost(const QString &name)
{
    if (sending_)
        return;
    // A host of its own: the reader starts the new host's race, read at once.
    hostField_->setText(name);
    getRunners();
}

void RacePanel::followingChanged()
{
    // The box says whether the card is reading by itself just now.
    followBox_->setText(follower_.isFollowing() ? tr("Following") : tr("Follow"));
    describeHeader();
}

void RacePanel::describeHeader()
{
    // A screen reader user learns how the listing stands without leaving
    // the field they are in: the header's description follows each read.
    const auto &slots = reader_.slots();
    const auto listed = std::count_if(slots.begin() + 1, slots.end(), [](const RunnerSlot &s) { return s.opaque; });
    QString description = listed == 1 ? tr("1 runner listed") : tr("%1 runners listed").arg(listed);
    if (reader_.hostReady())
        description += tr(", the host is ready for bets");
    else if (follower_.isFollowing())
        description += tr(", following the listing");
    slots_[0]->setAccessibleDescription(description);
}

void RacePanel::runnerClicked(int index)
{
    if (const std::optional<RunnerDetails> details = reader_.runnerClicked(index)) {
        detailsBox_->setText(details->description);
        shownRunner_->setText(details->caption);
        runnerField_->setText(details->runnerNumber);
        nameDetails();
    }
    showSlots(); // the header reads "Runners" again
}

void RacePanel::showSlots()
{
    const bool stopHadFocus = keyboardStop_ && slots_[keyboardStop_]->hasFocus();
    const QString stopCaption = keyboardStop_ ? slots_[keyboardStop_]->text() : QString();
    for (int i = 0; i <= kRunnerCount; ++i) {
        const RunnerSlot &slot = reader_.slots()[i];
        slots_[i]->setText(slot.caption);
        if (i > 0)
            setOpaque(slots_[i], slot.opaque);
    }
    // The keyboard stays on its runner while that runner is still there, as
    // when the host is still listing the field; otherwise it starts again
    // at the first runner.
    const bool keep = keyboardStop_ && !stopCaption.isEmpty() && slots_[keyboardStop_]->text() == stopCaption;
    const int stop = keep ? keyboardStop_ : firstFilledSlot(reader_.slots());
    if (stopHadFocus && stop == 0)
        getRunnersButton_->setFocus(Qt::OtherFocusReason);
    moveKeyboardStop(stop, stopHadFocus);
}

void RacePanel::moveKeyboardStop(int index, bool focus)
{
    // Only the stop takes Tab, and no slot takes a mouse click's focus:
    // with the mouse the card works as it always has.
    if (index) {
        slots_[index]->setFocusPolicy(Qt::TabFocus);
        if (focus)
            slots_[index]->setFocus(Qt::OtherFocusReason);
    }
    if (keyboardStop_ && keyboardStop_ != index)
        slots_[keyboardStop_]->setFocusPolicy(Qt::NoFocus);
    keyboardStop_ = index;
}

void RacePanel::nameDetails()
{
    // For assistive technology: which runner the details are of, and the
    // details themselves, since a screen reader reads a label by its name.
    const QString caption = shownRunner_->text();
    // The runner's caption names itself; before the first choice the box
    // is empty, and a nameless box says nothing.
    shownRunner_->setAccessibleName(caption.isEmpty() ? tr("No runner shown") : QString());
    detailsBox_->setAccessibleName(caption.isEmpty() ? tr("Runner details") : tr("Details of %1").arg(caption));
    detailsBox_->setAccessibleDescription(detailsBox_->text());
}

bool RacePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    static constexpr std::pair<int, SlotMove> kMoves[] = {
        {Qt::Key_Up, SlotMove::Up},     {Qt::Key_Down, SlotMove::Down}, {Qt::Key_Left, SlotMove::Left},
        {Qt::Key_Right, SlotMove::Right}, {Qt::Key_Home, SlotMove::First}, {Qt::Key_End, SlotMove::Last},
    };
    std::optional<SlotMove> move;
    for (const auto &[k, m] : kMoves) {
        if (key->key() == k)
            move = m;
    }
    if (!move || (key->modifiers() & ~Qt::KeypadModifier))
        return QObject::eventFilter(watched, event);
    const auto at = std::find(slots_.begin() + 1, slots_.end(), watched);
    if (at == slots_.end())
        return QObject::eventFilter(watched, event);
    const int from = int(at - slots_.begin());
    const int to = slotAfterMove(reader_.slots(), from, *move);
    if (to != from && to != 0)
        moveKeyboardStop(to, true);
    return true; // the arrows stay among the runners
}

} // namespace card
