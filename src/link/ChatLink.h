// The program's side of the chat link: one object over the library's six
// calls that holds the link's state (open, a library call under way, a close
// waiting for that call), the status cell the status callback feeds, the raw
// chat buffer the text callback fills, and one try at sending a message.
//
// The library calls the callbacks on this thread, nested inside the call
// that triggers them, so the status cell and the chat buffer are read right
// after that call returns; there is nothing to lock. A callback from any
// other thread, or one that arrives once the link is closed, is ignored.
// The library is never entered twice: a call asked for while another is
// under way (a library that runs the window's events while it works) does
// nothing, and closing the link then waits for that call to return.
//
// The callbacks carry no context, so they reach the link that opened last
// (ChatLink.cpp says how). Opening a second link while one is open hands the
// callbacks to the newer one, as a library that is given them again by
// InitDDE uses the new ones: the older link stays open for its own calls but
// hears nothing more, and closing it leaves the newer one its callbacks.
// Destroying an open link only stops the callbacks from reaching it; it does
// not shut the library down, which is close()'s work.
#pragma once

#include "LinkLibrary.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace card {

class ChatLink {
public:
    // The fixed title passed in every library call, each time as a fresh copy.
    static constexpr char kAppTitle[] = "Corvenna Race Card";

    // The status the library reports while it cannot take a message yet.
    static inline const QString kBusyStatus = QStringLiteral("6");

    // How one try at sending a message ended.
    enum class Try {
        NotBusy,    // the call's last status was not "6" (reportedStatus() holds
                    // it); what it means beyond "not busy" the card cannot tell
        Unanswered, // no status was reported during the call: the message may
                    // or may not have gone, whatever an earlier call left
        Busy,       // the call's last status was "6": try again later
        NoLink,     // nothing was called: the library is missing, the link is
                    // closed, or another library call is under way
    };

    // The status a clean delivery reports.
    static inline const QString kCleanStatus = QStringLiteral("0");

    // The most chat kept from one delivery: its last part, where the race
    // is. A chat window holds far less, and a 32-bit card has room for a
    // few copies of this.
    static constexpr qsizetype kMaxChatBytes = qsizetype(16) << 20;

    // Told true when the library is entered and false when the outermost
    // call has returned, so that the window can hold what the player does
    // while a library that runs the window's messages is inside a call.
    using CallObserver = std::function<void(bool underWay)>;

    // The library must outlive the link. Open, close and destroy the link
    // on one thread, and never destroy it during one of its own calls.
    // maxChatBytes is for tests, which deliver less than the cap.
    explicit ChatLink(LinkLibrary &library, qsizetype maxChatBytes = kMaxChatBytes);
    ~ChatLink();
    ChatLink(const ChatLink &) = delete;
    ChatLink &operator=(const ChatLink &) = delete;

    // False when the library or one of its entry points could not be found.
    bool libraryAvailable() const { return library_.available(); }

    // Only tests read these two, to see what the callbacks stored; the program takes the calls' results.
    // The last status stored by the status callback; empty until the first.
    const QString &statusCell() const { return statusCell_; }
    // The chat bytes (Windows-1252) last delivered by the text callback,
    // replaced whole on every delivery; of a longer delivery than
    // kMaxChatBytes, its last kMaxChatBytes. Kept as delivered: the code page maps
    // every byte to a character and back, and a click decodes only what it reads.
    const QByteArray &rawChat() const { return rawChat_; }

    // Start-up: InitDDE with the three callbacks, then DapiRegister. Binds the
    // callbacks to this link and to the calling thread.
    void open();
    // Shut-down: DapiUnregister, then KillDDE, once. Called during a library
    // call, it takes effect as soon as that call returns.
    void close();
    // Between open() and close().
    bool isOpen() const { return open_; }
    // A library call is under way (the callbacks may come now).
    bool callUnderWay() const { return callDepth_ > 0; }
    // One observer at a time; an empty one stops the telling.
    void setCallObserver(CallObserver observer) { observer_ = std::move(observer); }

    // Asks the library for the whole chat text. nullopt when the text callback
    // delivered nothing during the call (never called, or given a null pointer,
    // or the link is closed or busy); the raw chat buffer then keeps what it had.
    std::optional<QByteArray> fetchChat();

    // One DapiCommunicate(title, mode, name, text), each argument a fresh
    // writable copy: the library may write into them, and whatever it writes is
    // dropped, so every try hands over the message as given.
    Try tryCommunicate(long mode, const QString &name, const QString &text);
    Try trySendToHost(const QString &name, const QString &text) { return tryCommunicate(2, name, text); }
    // The last status the last try's own call reported, as the status cell
    // stores it; empty when that call reported none.
    const QString &reportedStatus() const { return callStatus_; }

private:
    class CallScope;

    static void WADAPI_CALL statusCallback(const char *status);
    static void WADAPI_CALL eventCallback(const char *first, long second, const char *third);
    static void WADAPI_CALL textCallback(const char *text);

    void storeStatus(const char *status);
    void storeChat(const char *text);
    bool canCall() const;
    void enterCall();
    void leaveCall();
    void finishClose();
    void stopCallbacks();

    LinkLibrary &library_;
    const qsizetype maxChatBytes_;
    bool open_ = false;
    int callDepth_ = 0;
    bool closeWhenIdle_ = false;
    CallObserver observer_;

    QString statusCell_;
    // What the call under way has reported: its own answer, never an
    // earlier call's.
    QString callStatus_;
    QByteArray rawChat_;
    bool chatDelivered_ = false;
};

} // namespace card
