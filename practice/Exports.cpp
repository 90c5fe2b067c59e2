// The six entry points of the link library, over one PracticeLink.
//
// Callbacks run on the caller's thread, during the call that causes them,
// as the chat client's own library does; after KillDDE none follow. The
// library keeps one link for the process and expects one calling thread.
// Every call returns 0 when it did its work and -1 when the link is not
// open (the race card ignores both). No exception leaves the library.
//
// While the chat is echoed at a pace, a ticker thread moves the meeting on
// between calls so that the lines show as they come. It only ever touches
// the link, under the session's mutex, and never a callback; the calls hold
// the mutex while they use the link and release it before any callback, so
// a callback may call the library again.
#include "PracticeLink.h"
#include "Ticker.h"
#include "link/wadapi.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr std::chrono::milliseconds kTick(100);

struct Session {
    Session(practice::PracticeLink link, StatusCallback s, EventCallback e, TextCallback t)
        : link(std::move(link)), status(s), event(e), text(t)
    {
        if (this->link.echoesLive())
            ticker = std::make_unique<practice::Ticker>(kTick, [this] { tick(); });
    }

    void tick()
    {
        try {
            std::lock_guard guard(lock);
            link.advance();
        } catch (...) {
            // The next tick or call tries again.
        }
    }

    practice::TickMutex lock;
    practice::PracticeLink link;
    StatusCallback status;
    EventCallback event;
    TextCallback text;
    // Last: stopped before anything it touches goes.
    std::unique_ptr<practice::Ticker> ticker;
};

std::unique_ptr<Session> session;

// A zero-terminated buffer is read only up to here; a longer one (or one
// whose terminator is missing) is not a message this library takes.
constexpr std::size_t kLongestBuffer = 64 * 1024;

std::optional<std::string_view> bounded(const char *buffer)
{
    if (!buffer)
        return std::nullopt;
    std::size_t n = 0;
    while (n < kLongestBuffer && buffer[n] != '\0')
        ++n;
    if (n == kLongestBuffer)
        return std::nullopt;
    return std::string_view(buffer, n);
}

const char *orEmpty(const char *text)
{
    return text ? text : "";
}

practice::PracticeLink::Clock clockFromNow()
{
    const auto start = std::chrono::steady_clock::now();
    return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

void tellEvent(const char *what, long on, const char *title)
{
    if (session && session->event)
        session->event(what, on, orEmpty(title));
}

} // namespace

extern "C" {

long WADAPI_CALL InitDDE(char *, StatusCallback status, EventCallback event, TextCallback text)
{
    try {
        session.reset();
        session = std::make_unique<Session>(
            practice::PracticeLink(practice::Knobs::fromEnvironment(), clockFromNow()), status, event, text);
        return 0;
    } catch (...) {
        session.reset();
        return -1;
    }
}

long WADAPI_CALL DapiRegister(char *title)
{
    if (!session)
        return -1;
    tellEvent("register", 1, title);
    return 0;
}

long WADAPI_CALL DapiGetAllText(char *)
{
    if (!session)
        return -1;
    try {
        std::string text;
        {
            std::lock_guard guard(session->lock);
            text = session->link.chatText();
        }
        // Copied out first: the callback may close the link under us.
        if (TextCallback deliver = session->text)
            deliver(text.c_str());
        return 0;
    } catch (...) {
        return -1;
    }
}

long WADAPI_CALL DapiCommunicate(char *, long mode, char *name, char *text)
{
    if (!session)
        return -1;
    const char *status = practice::PracticeLink::statusText(practice::PracticeLink::Status::Refused);
    try {
        std::lock_guard guard(session->lock);
        status = practice::PracticeLink::statusText(session->link.communicate(mode, bounded(name), bounded(text)));
    } catch (...) {
    }
    if (StatusCallback report = session->status)
        report(status);
    return 0;
}

long WADAPI_CALL DapiUnregister(char *title)
{
    if (!session)
        return -1;
    tellEvent("unregister", 0, title);
    return 0;
}

long WADAPI_CALL KillDDE(void)
{
    if (!session)
        return -1;
    session.reset();
    return 0;
}

} // extern "C"
