#include "ChatLink.h"

#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <cstring>
#include <utility>

namespace card {

namespace {

// The link the callbacks feed: the one piece of state outside the object,
// because the library's callbacks are plain functions that carry no context.
// Set by open(), cleared by close() and by the destructor, so a callback
// never reaches a closed or destroyed link. Each thread has its own: it is
// set only on the thread that opened the link, so a callback from a library
// thread finds none and learns that it is foreign without touching anything
// shared, even while the program exits.
thread_local ChatLink *t_callbackTarget = nullptr;

} // namespace

// Marks a library call under way, and closes the link when the outermost
// call returns, if shut-down came during it.
class ChatLink::CallScope {
public:
    explicit CallScope(ChatLink &link) : link_(link) { link_.enterCall(); }
    ~CallScope() { link_.leaveCall(); }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    ChatLink &link_;
};

void ChatLink::enterCall()
{
    if (callDepth_++ == 0 && observer_)
        observer_(true);
}

void ChatLink::leaveCall()
{
    // A close that came during the call is still part of it: its own two
    // calls may run the window's messages too.
    if (callDepth_ == 1 && closeWhenIdle_) {
        closeWhenIdle_ = false;
        finishClose();
    }
    if (--callDepth_ == 0 && observer_)
        observer_(false);
}

ChatLink::ChatLink(LinkLibrary &library, qsizetype maxChatBytes) : library_(library), maxChatBytes_(maxChatBytes) {}

ChatLink::~ChatLink()
{
    stopCallbacks();
}

void ChatLink::stopCallbacks()
{
    // Another link opened since has the callbacks now: they stay with it.
    if (t_callbackTarget == this)
        t_callbackTarget = nullptr;
}

// No exception may leave a callback: the library's frames cannot be
// unwound. A delivery that fails, for want of memory above all, is dropped.
void WADAPI_CALL ChatLink::statusCallback(const char *status)
{
    try {
        if (ChatLink *link = t_callbackTarget)
            link->storeStatus(status);
    } catch (...) {
    }
}

void WADAPI_CALL ChatLink::eventCallback(const char *, long, const char *)
{
    // The program has no use for the library's events.
}

void WADAPI_CALL ChatLink::textCallback(const char *text)
{
    try {
        if (ChatLink *link = t_callbackTarget)
            link->storeChat(text);
    } catch (...) {
    }
}

void ChatLink::storeStatus(const char *status)
{
    // "6", " 6", "06", "6.0" and "6 busy" all store "6"; a number too large
    // to read counts as no number.
    const QString text = status ? fromCp1252(status, qstrlen(status)) : QString();
    QString stored = trimmedNumberText(value(text).value_or(0));
    statusCell_ = stored;
    if (callDepth_ > 0)
        callStatus_ = std::move(stored);
}

void ChatLink::storeChat(const char *text)
{
    if (!text)
        return;
    // Into the buffer the last delivery left, which keeps its room once
    // the last click has let go of it: a fresh block of tens of MB on every
    // click costs the system far more than the copy.
    // Measured as size_t and cut before anything narrows it: a 64-bit Qt 5
    // counts a byte array's bytes in an int.
    std::size_t length = std::strlen(text);
    if (length > std::size_t(maxChatBytes_)) {
        text += length - std::size_t(maxChatBytes_);
        length = std::size_t(maxChatBytes_);
    }
    // Grown first and then filled, so a failed allocation leaves the last
    // delivery as it was.
    QByteArray chat = std::move(rawChat_);
    try {
        chat.resize(qsizetype(length));
    } catch (...) {
        rawChat_ = std::move(chat);
        throw;
    }
    std::memcpy(chat.data(), text, length);
    rawChat_ = std::move(chat);
    chatDelivered_ = true;
}

bool ChatLink::canCall() const
{
    return open_ && callDepth_ == 0 && library_.available();
}

void ChatLink::finishClose()
{
    QByteArray title(kAppTitle);
    library_.unregisterTitle(title.data());
    library_.kill();
}

void ChatLink::open()
{
    t_callbackTarget = this;
    open_ = true;
    QByteArray title(kAppTitle);
    {
        CallScope call(*this);
        library_.initDDE(title.data(), &statusCallback, &eventCallback, &textCallback);
    }
    if (!canCall())
        return;
    title = QByteArray(kAppTitle);
    CallScope call(*this);
    library_.registerTitle(title.data());
}

void ChatLink::close()
{
    if (!open_)
        return;
    open_ = false;
    stopCallbacks();
    if (callDepth_ > 0) {
        closeWhenIdle_ = true;
        return;
    }
    CallScope call(*this);
    finishClose();
}

std::optional<QByteArray> ChatLink::fetchChat()
{
    if (!canCall())
        return std::nullopt;
    QByteArray title(kAppTitle);
    chatDelivered_ = false;
    {
        CallScope call(*this);
        library_.getAllText(title.data());
    }
    if (!chatDelivered_)
        return std::nullopt;
    return rawChat_;
}

ChatLink::Try ChatLink::tryCommunicate(long mode, const QString &name, const QString &text)
{
    if (!canCall())
        return Try::NoLink;
    QByteArray title(kAppTitle);
    QByteArray nameBytes = toCp1252(name);
    QByteArray textBytes = toCp1252(text);
    callStatus_.clear();
    {
        CallScope call(*this);
        library_.communicate(title.data(), mode, nameBytes.data(), textBytes.data());
    }
    if (callStatus_.isEmpty())
        return Try::Unanswered;
    return callStatus_ == kBusyStatus ? Try::Busy : Try::NotBusy;
}

} // namespace card
