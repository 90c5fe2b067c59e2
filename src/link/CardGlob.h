// The program's side of the chat link: the three callbacks handed to the
// library, the status cell they feed, the raw chat buffer, and one try at
// sending a message.
//
// The library calls the callbacks on this thread, nested inside the call
// that triggers them, so the status cell and the chat buffer are read right
// after that call returns; there is nothing to lock. A callback from any
// other thread, or one that arrives once the link is closed, is ignored.
// The library is never entered twice: a call asked for while another is
// under way (a library that runs the window's events while it works) does
// nothing, and closing the link then waits for that call to return.
#pragma once

#include "LinkLibrary.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace card::CardGlob {

// The fixed title passed in every library call, each time as a fresh copy.
inline constexpr char kAppTitle[] = "Corvenna Race Card";

// The status the library reports while it cannot take a message yet.
inline const QString kBusyStatus = QStringLiteral("6");

void WADAPI_CALL statusCallback(const char *status);
void WADAPI_CALL eventCallback(const char *first, long second, const char *third);
void WADAPI_CALL textCallback(const char *text);

// The last status stored by the status callback; empty until the first.
const QString &statusCell();
// The chat bytes (Windows-1252) last delivered by the text callback,
// replaced whole on every delivery. Kept as delivered: the code page maps
// every byte to a character and back, and a click decodes only what it keeps.
const QByteArray &rawChat();

// Start-up: InitDDE with the three callbacks, then DapiRegister. Binds the
// callbacks to the calling thread.
void open(LinkLibrary &link);
// Shut-down: DapiUnregister, then KillDDE, once. Called during a library
// call, it takes effect as soon as that call returns.
void close(LinkLibrary &link);
// Between open() and close().
bool isOpen();

// Asks the library for the whole chat text. nullopt when the text callback
// delivered nothing during the call (never called, or given a null pointer,
// or the link is closed or busy); the raw chat buffer then keeps what it had.
std::optional<QByteArray> fetchChat(LinkLibrary &link);

// How one try at sending a message ended.
enum class Try {
    Taken,      // a status other than "6" was reported during the call
    Unanswered, // no status was reported during the call, and the status
                // cell does not read "6": the message may or may not have gone
    Busy,       // the status cell reads "6": try again later
    NoLink,     // nothing was called: the library is missing, the link is
                // closed, or another library call is under way
};

// One DapiCommunicate(title, mode, name, text), each argument a fresh
// writable copy: the library may write into them, and whatever it writes is
// dropped, so every try hands over the message as given.
Try tryCommunicate(LinkLibrary &link, long mode, const QString &name, const QString &text);
inline Try trySendToHost(LinkLibrary &link, const QString &name, const QString &text)
{
    return tryCommunicate(link, 2, name, text);
}

} // namespace card::CardGlob
