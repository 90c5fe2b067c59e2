// Everything the practice library does behind its six entry points, with
// the settings and the clock handed in so that tests can drive it directly.
#pragma once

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

    PracticeLink(Knobs knobs, Clock clock);

    // The chat window's whole text: the replayed file, or the meeting so far.
    std::string chatText();

    // One attempt to send a message. A missing name or text (a buffer the
    // library could not use) is refused.
    Status communicate(long mode, std::optional<std::string_view> name, std::optional<std::string_view> text);

    // The status text the chat client reports: "0" sent, "6" busy, "1" refused.
    static const char *statusText(Status status);

    // The simulated meeting; null while a chat file is replayed.
    const Meeting *meeting() const { return meeting_ ? &*meeting_ : nullptr; }

private:
    void catchUp();
    bool throughTheCrowd(long mode, std::string_view name, std::string_view text);

    Knobs knobs_;
    Clock clock_;
    std::optional<Meeting> meeting_;
    std::string lastMessage_; // the message of the previous busy attempt
    int tries_ = 0;
};

} // namespace practice
