#include "CardGlob.h"

#include "text/Cp1252.h"
#include "text/TextHelpers.h"

#include <cstring>
#include <utility>

namespace card::CardGlob {

namespace {

// True on the thread that opened the link only. Each thread has its own, so
// a callback from a library thread learns that it is foreign without
// touching anything shared, even while the program exits.
thread_local bool t_linkThread = false;

bool g_open = false;
int g_callDepth = 0;
LinkLibrary *g_closeWhenIdle = nullptr;

QString g_statusCell;
bool g_statusReported = false;
QByteArray g_rawChat;
bool g_chatDelivered = false;

bool accepting()
{
    return t_linkThread && g_open;
}

void finishClose(LinkLibrary &link)
{
    QByteArray title(kAppTitle);
    link.unregisterTitle(title.data());
    link.kill();
}

// Marks a library call under way, and closes the link when the outermost
// call returns, if shut-down came during it.
class CallScope {
public:
    CallScope() { ++g_callDepth; }
    ~CallScope()
    {
        if (--g_callDepth > 0 || !g_closeWhenIdle)
            return;
        LinkLibrary *link = std::exchange(g_closeWhenIdle, nullptr);
        finishClose(*link);
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
};

bool canCall(const LinkLibrary &link)
{
    return g_open && g_callDepth == 0 && link.available();
}

} // namespace

void WADAPI_CALL statusCallback(const char *status)
{
    if (!accepting())
        return;
    // "6", " 6", "06", "6.0" and "6 busy" all store "6"; a number too large
    // to read counts as no number.
    const QString text = status ? fromCp1252(status, qstrlen(status)) : QString();
    g_statusCell = statusText(value(text).value_or(0));
    g_statusReported = true;
}

void WADAPI_CALL eventCallback(const char *, long, const char *)
{
    // The program has no use for the library's events.
}

void WADAPI_CALL textCallback(const char *text)
{
    if (!accepting() || !text)
        return;
    // Into the buffer the last delivery left, which keeps its room once
    // the last click has let go of it: a fresh block of tens of MB on every
    // click costs the system far more than the copy.
    const qsizetype size = qsizetype(std::strlen(text));
    g_rawChat.resize(size);
    std::memcpy(g_rawChat.data(), text, size_t(size));
    g_chatDelivered = true;
}

const QString &statusCell() { return g_statusCell; }
const QByteArray &rawChat() { return g_rawChat; }

void open(LinkLibrary &link)
{
    t_linkThread = true;
    g_open = true;
    QByteArray title(kAppTitle);
    {
        CallScope call;
        link.initDDE(title.data(), &statusCallback, &eventCallback, &textCallback);
    }
    if (!canCall(link))
        return;
    title = QByteArray(kAppTitle);
    CallScope call;
    link.registerTitle(title.data());
}

void close(LinkLibrary &link)
{
    if (!g_open)
        return;
    g_open = false;
    if (g_callDepth > 0)
        g_closeWhenIdle = &link;
    else
        finishClose(link);
}

bool isOpen() { return g_open; }

std::optional<QByteArray> fetchChat(LinkLibrary &link)
{
    if (!canCall(link))
        return std::nullopt;
    QByteArray title(kAppTitle);
    g_chatDelivered = false;
    {
        CallScope call;
        link.getAllText(title.data());
    }
    if (!g_chatDelivered)
        return std::nullopt;
    return g_rawChat;
}

Try tryCommunicate(LinkLibrary &link, long mode, const QString &name, const QString &text)
{
    if (!canCall(link))
        return Try::NoLink;
    QByteArray title(kAppTitle);
    QByteArray nameBytes = toCp1252(name);
    QByteArray textBytes = toCp1252(text);
    g_statusReported = false;
    {
        CallScope call;
        link.communicate(title.data(), mode, nameBytes.data(), textBytes.data());
    }
    if (g_statusCell == kBusyStatus)
        return Try::Busy;
    return g_statusReported ? Try::Taken : Try::Unanswered;
}

} // namespace card::CardGlob
