// A link library that breaks one rule of the contract, chosen when it is
// built (MISBEHAVIOUR, one of the names below), and otherwise plays a small
// race room: a host, Tote, lists two runners, and every private message is
// taken with status "0".
//
// Plain C++ with std::thread, exporting the six entry points as the chat
// client's library does, and two more for the test to look inside:
// MisbehavingLog() lists the messages handed over,
// MisbehavingLateCallbacks() makes the callbacks it kept, as a library
// whose own window still gets messages after KillDDE would, and
// MisbehavingChatRequests() counts the chat requests and the most under way
// at once, and MisbehavingCalls() lists every entry point called, in order;
// MisbehavingSetPump() gives PUMPS_MESSAGES a function of the test's to run
// inside its calls, where a DDE library would run the window's messages.
// STRICT_ORDER keeps the rules and ends the process on any call out of its
// order (InitDDE, DapiRegister, the chat and messages, DapiUnregister,
// KillDDE), as the test's failure; after KillDDE only InitDDE may come, as
// a fresh start of the program would load the library afresh. With MISBEHAVING_STILL_LISTING set when InitDDE is called, the
// host has not yet said it is ready.
#include "link/wadapi.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#define NULL_TEXT 1
#define CHAT_64_MB 2
#define TEXT_NEVER 3
#define TEXT_TWICE 4
#define STATUS_NEVER 5
#define BUSY_FOREVER 6
#define STATUS_10000_DIGITS 7
#define CALLBACK_AFTER_KILL 8
#define OTHER_THREAD 9
#define OVERWRITES_BUFFERS 10
#define SLOW_TEXT 11
#define LATE_TEXT 12
#define STRICT_ORDER 13
#define STATUS_ONCE 14
#define PUMPS_MESSAGES 15

#ifndef MISBEHAVIOUR
#error "build with -DMISBEHAVIOUR=<one of the names above>"
#endif

#if defined(_WIN32)
#include <windows.h>
#define TEST_EXPORT __declspec(dllexport)
#else
#define TEST_EXPORT __attribute__((visibility("default")))
#endif

namespace {

StatusCallback g_status = nullptr;
TextCallback g_text = nullptr;
std::mutex g_lock; // the log: the other thread's row reads it too
std::string g_log;
std::thread g_other;
std::atomic<bool> g_stop{false};
std::atomic<int> g_chatRequests{0};
std::atomic<int> g_chatUnderWay{0};
std::atomic<int> g_chatMostAtOnce{0};
std::atomic<bool> g_stillListing{false};
[[maybe_unused]] std::atomic<bool> g_chatAsked{false};
[[maybe_unused]] bool g_statusTold = false;
[[maybe_unused]] std::string g_lastText;
void (*g_pump)() = nullptr;

// What a library built on DDE does while it waits for the chat client:
// runs the messages of every window on the thread, the card's included.
[[maybe_unused]] void pumpMessages()
{
#if defined(_WIN32)
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
#endif
    if (g_pump)
        g_pump();
}

[[maybe_unused]] const char kRoom[] = "Ann: evening all\r\n"
                     "Tote: Here \xa1s what our experts have to say about the runners \xa1n th\xa1s race.\r\n"
                     "Tote: \xa0Horse #1. Dobbin: a steady sort\r\n"
                     "Tote: \xa0" "FormGuide: 1-2-3\r\n"
                     "Tote: \xa0Horse #2. Bluebell: quick on soft ground\r\n"
                     "Tote: \xa0" "FormGuide: 3-0-1\r\n"
                     "Tote:  *** I am now ready to accept your bets *** \r\n";

// The room's chat, the ready line left out while the host is still listing.
[[maybe_unused]] const char *room()
{
    static const std::string listing = [] {
        const std::string all = kRoom;
        return all.substr(0, all.rfind("Tote:  ***"));
    }();
    return g_stillListing ? listing.c_str() : kRoom;
}

std::string g_calls;
enum class Stage { Fresh, Initialised, Registered, Unregistered, Killed };
[[maybe_unused]] Stage g_stage = Stage::Fresh;

// Notes the call; under STRICT_ORDER, ends the run unless the library is at
// one of the stages the call may come in, and moves it to the next.
void called(const char *name, [[maybe_unused]] std::initializer_list<Stage> allowed,
            [[maybe_unused]] Stage next)
{
    {
        std::lock_guard guard(g_lock);
        g_calls += name;
        g_calls += '\n';
    }
#if MISBEHAVIOUR == STRICT_ORDER
    for (Stage stage : allowed) {
        if (stage == g_stage) {
            g_stage = next;
            return;
        }
    }
    std::fprintf(stderr, "link library: %s out of order; the calls were:\n%s", name, g_calls.c_str());
    std::fflush(stderr);
    std::abort();
#endif
}

void record(const char *name, const char *text)
{
    std::lock_guard guard(g_lock);
    g_log += name ? name : "<null>";
    g_log += '|';
    g_log += text ? text : "<null>";
    g_log += '\n';
}

void deliverChat()
{
#if MISBEHAVIOUR == NULL_TEXT
    g_text(nullptr);
#elif MISBEHAVIOUR == CHAT_64_MB
    static const std::string big = [] {
        const std::string chatter = "Bob: has anyone seen the results board from the second race?\r\n";
        std::string chat;
        chat.reserve(64u << 20);
        while (chat.size() + chatter.size() < (64u << 20) - sizeof kRoom)
            chat += chatter;
        return chat + room();
    }();
    g_text(big.c_str());
#elif MISBEHAVIOUR == TEXT_NEVER
#elif MISBEHAVIOUR == TEXT_TWICE
    g_text("Tote: \xa0Horse #7. Stale: from the first delivery\r\n");
    g_text(room());
#elif MISBEHAVIOUR == OTHER_THREAD
    // From a thread of its own only, and waited for: the chat never arrives.
    std::thread([] { g_text(room()); }).join();
#elif MISBEHAVIOUR == SLOW_TEXT
    // A client that takes its time over the chat: longer than the card's
    // pause between reads in the tests.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g_text(room());
#elif MISBEHAVIOUR == LATE_TEXT
    // The chat comes a little after the call has returned, from a thread
    // of the library's own, until KillDDE.
    g_chatAsked = true;
    if (!g_other.joinable()) {
        g_other = std::thread([] {
            while (!g_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (g_chatAsked.exchange(false))
                    g_text(room());
            }
        });
    }
#else
    g_text(room());
#endif
}

void answer([[maybe_unused]] const char *text)
{
#if MISBEHAVIOUR == STATUS_NEVER
#elif MISBEHAVIOUR == STATUS_ONCE
    // Busy once, then never another word.
    if (!g_statusTold) {
        g_statusTold = true;
        g_status("6");
    }
#elif MISBEHAVIOUR == PUMPS_MESSAGES
    // Busy at each message's first try, so that a send waits between tries.
    const bool first = g_lastText != text;
    g_lastText = text;
    g_status(first ? "6" : "0");
#elif MISBEHAVIOUR == BUSY_FOREVER
    g_status("6");
#elif MISBEHAVIOUR == STATUS_10000_DIGITS
    static const std::string six = std::string(9999, '0') + "6"; // reads as 6: busy
    g_status(six.c_str());
#elif MISBEHAVIOUR == OTHER_THREAD
    // Answers only from a thread that goes on calling while the caller
    // carries on, until KillDDE.
    if (!g_other.joinable()) {
        g_other = std::thread([] {
            while (!g_stop) {
                g_status("0");
                g_text("Tote: \xa0Horse #9. Intruder: from another thread\r\n");
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
#elif MISBEHAVIOUR == OVERWRITES_BUFFERS
    static bool busy = false;
    busy = !busy; // busy on every other try, so that each message is tried twice
    g_status(busy ? "6" : "0");
#else
    g_status("0");
#endif
}

} // namespace

extern "C" {

WADAPI_EXPORT long WADAPI_CALL InitDDE(char *, StatusCallback status, EventCallback, TextCallback text)
{
    called("InitDDE", {Stage::Fresh, Stage::Killed}, Stage::Initialised);
    g_stop = false;
    g_status = status;
    g_text = text;
    g_stillListing = std::getenv("MISBEHAVING_STILL_LISTING") != nullptr;
    g_statusTold = false;
    g_lastText.clear();
    return 0;
}

WADAPI_EXPORT long WADAPI_CALL DapiRegister(char *)
{
    called("DapiRegister", {Stage::Initialised}, Stage::Registered);
    return 0;
}

WADAPI_EXPORT long WADAPI_CALL DapiGetAllText(char *)
{
    called("DapiGetAllText", {Stage::Registered}, Stage::Registered);
    ++g_chatRequests;
    const int underWay = ++g_chatUnderWay;
    for (int most = g_chatMostAtOnce; underWay > most && !g_chatMostAtOnce.compare_exchange_weak(most, underWay);)
        ;
#if MISBEHAVIOUR == PUMPS_MESSAGES
    pumpMessages();
#endif
    deliverChat();
    --g_chatUnderWay;
    return 0;
}

WADAPI_EXPORT long WADAPI_CALL DapiCommunicate(char *, long, char *name, char *text)
{
    called("DapiCommunicate", {Stage::Registered}, Stage::Registered);
    record(name, text);
#if MISBEHAVIOUR == OVERWRITES_BUFFERS
    // Other text of the same length, as a library that reuses its
    // arguments as scratch space might leave.
    for (char *p : {name, text})
        for (std::size_t i = 0, n = std::strlen(p); i < n; ++i)
            p[i] = char('a' + i % 26);
#endif
#if MISBEHAVIOUR == PUMPS_MESSAGES
    pumpMessages();
#endif
    answer(text);
    return 0;
}

WADAPI_EXPORT long WADAPI_CALL DapiUnregister(char *)
{
    called("DapiUnregister", {Stage::Registered}, Stage::Unregistered);
    return 0;
}

WADAPI_EXPORT long WADAPI_CALL KillDDE(void)
{
    called("KillDDE", {Stage::Initialised, Stage::Unregistered}, Stage::Killed);
#if MISBEHAVIOUR == CALLBACK_AFTER_KILL
    // "Closed", then at once a busy status and a chat all the same.
    g_status("6");
    g_text("Tote: \xa0Horse #5. Ghost: after KillDDE\r\n");
#endif
    g_stop = true;
    if (g_other.joinable())
        g_other.join();
    return 0;
}

TEST_EXPORT const char *MisbehavingLog(void)
{
    static std::string copy;
    std::lock_guard guard(g_lock);
    copy = g_log;
    return copy.c_str();
}

TEST_EXPORT const char *MisbehavingCalls(void)
{
    static std::string copy;
    std::lock_guard guard(g_lock);
    copy = g_calls;
    return copy.c_str();
}

TEST_EXPORT int MisbehavingChatRequests(int *mostAtOnce)
{
    *mostAtOnce = g_chatMostAtOnce;
    return g_chatRequests;
}

TEST_EXPORT void MisbehavingSetPump(void (*pump)(void))
{
    g_pump = pump;
}

TEST_EXPORT void MisbehavingLateCallbacks(void)
{
    if (g_status)
        g_status("6");
    if (g_text)
        g_text("Tote: \xa0Horse #5. Ghost: long after KillDDE\r\n");
}

} // extern "C"
