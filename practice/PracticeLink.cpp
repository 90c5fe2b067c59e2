#include "PracticeLink.h"

#include <fstream>
#include <iterator>

namespace practice {

namespace {

// A missing or unreadable file gives an empty chat.
std::string readWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void appendLine(const std::string &path, const std::string &line)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line;
}

} // namespace

PracticeLink::PracticeLink(Knobs knobs, Clock clock, LineOut echo)
    : knobs_(std::move(knobs))
    , clock_(std::move(clock))
{
    if (knobs_.chatFile)
        return;
    ChatWindow::Listener onLine;
    if (knobs_.echo && echo)
        onLine = [echo = std::move(echo)](const std::string &line) { echo(utf8FromCp1252(line)); };
    meeting_.emplace(knobs_.host, knobs_.seed, knobs_.lines, std::move(onLine), knobs_.field);
}

std::string PracticeLink::chatText()
{
    if (knobs_.chatFile)
        return readWhole(*knobs_.chatFile);
    if (knobs_.pace > 0)
        advance();
    else
        meeting_->nextStage();
    return meeting_->chatText();
}

PracticeLink::Status PracticeLink::communicate(long mode, std::optional<std::string_view> name,
                                               std::optional<std::string_view> text)
{
    if (knobs_.espLog)
        appendLine(*knobs_.espLog, std::to_string(mode) + "\t" + std::string(name.value_or("")) + "\t"
                                       + std::string(text.value_or("")) + "\n");
    if (!name || !text)
        return Status::Refused;
    if (clock_() < busyUntil_ || !throughTheCrowd(mode, *name, *text))
        return Status::Busy;
    if (mode == 2) {
        // A slow client: it takes this long over each private message.
        busyUntil_ = clock_() + knobs_.busyAfter;
        if (meeting_) {
            advance();
            meeting_->esp(*name, *text);
        }
    }
    return Status::Sent;
}

const char *PracticeLink::statusText(Status status)
{
    switch (status) {
    case Status::Sent:
        return "0";
    case Status::Busy:
        return "6";
    case Status::Refused:
        return "1";
    }
    return "1";
}

void PracticeLink::advance()
{
    if (meeting_ && knobs_.pace > 0)
        meeting_->runUntil(clock_() / knobs_.pace);
}

// The client answers "busy" to the first `busy` attempts of a message; a
// repeat of the same message counts as another attempt, anything else (or
// the same text once it has gone through) starts a new message.
bool PracticeLink::throughTheCrowd(long mode, std::string_view name, std::string_view text)
{
    std::string message = std::to_string(mode);
    message += '\0';
    message += name;
    message += '\0';
    message += text;
    if (message != lastMessage_) {
        lastMessage_ = std::move(message);
        tries_ = 0;
    }
    if (++tries_ <= knobs_.busy)
        return false;
    lastMessage_.clear();
    return true;
}

} // namespace practice
