// Everything the practice library does behind its six entry points, with
// the settings and the clock handed in so that tests can drive it directly.
#pragma once

#include "Echo.h"
#include "Knobs.h"
#include "Meeting.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace practice {

class PracticeLink {
public:
    using Clock = std::function<double()>; // seconds since the link opened
    enum class Status { Sent, Busy, Refused };

    // With the echo knob on, every chat line goes to `echo` as UTF-8.
    PracticeLink(Knobs knobs, Clock clock, LineOut echo = printLine);

    // The chat window's whole text: the replayed file, or the meeting so far.
    std::string chatText();

    // One attempt to send a message. A missing name or text (a buffer the
    // library could not use) is refused.
    Status communicate(long mode, std::optional<std::string_view> name, std::optional<std::string_view> text);

    // The status text the chat client reports: "0" sent, "6" busy, "1" refused.
    static const char *statusText(Status status);

    // Shows the lines due by now at the pace (at pace 0 fetches step the
    // meeting instead). Fetches and sends do this first; between calls it is
    // worth doing only while the lines are echoed, for someone watching.
    void advance();
    bool echoesLive() const { return meeting_ && knobs_.echo && knobs_.pace > 0; }

    // The simulated meeting; null while a chat file is replayed.
    const Meeting *meeting() const { return meeting_ ? &*meeting_ : nullptr; }

private:
    bool throughTheCrowd(long mode, std::string_view name, std::string_view text);

    Knobs knobs_;
    Clock clock_;
    std::optional<Meeting> meeting_;
    std::string lastMessage_; // the message of the previous busy attempt
    int tries_ = 0;
    double busyUntil_ = 0; // on the clock: the client is busy with the last private message
};

} // namespace practice
