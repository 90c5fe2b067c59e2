// The program's side of the chat link: the three callbacks handed to the
// library, the status cell they feed, the raw chat buffer, and sending a
// message with the library's "busy, try again" status.
//
// The library calls the callbacks on this thread, nested inside the call
// that triggers them, so the status cell and the chat buffer are read right
// after that call returns; there is nothing to lock.
#pragma once

#include "Link.h"

#include <QString>

namespace card::CardGlob {

// The fixed title passed in every library call.
inline constexpr char kAppTitle[] = "Corvenna Race Card";

// The status the library reports while it cannot take a message yet.
inline const QString kBusyStatus = QStringLiteral("6");

// A message is tried at most this many times while the library reports
// busy, with a short pause between tries: the library gives no other way
// out, and a library stuck on busy (or one that never reports a status
// after an earlier busy) would otherwise freeze the window for good.
inline constexpr int kMaxSendAttempts = 50;
inline constexpr int kRetryPauseMs = 20;

void WADAPI_CALL statusCallback(const char *status);
void WADAPI_CALL eventCallback(const char *first, long second, const char *third);
void WADAPI_CALL textCallback(const char *text);

// The last status stored by the status callback; empty until the first.
const QString &statusCell();
// The chat text last delivered by the text callback, replaced whole on
// every delivery.
const QString &rawChat();

// Start-up: InitDDE with the three callbacks, then DapiRegister.
void open(Link &link);
// Shut-down: DapiUnregister, then KillDDE.
void close(Link &link);

// Asks the library for the whole chat text and returns the raw chat buffer.
const QString &fetchChat(Link &link);

// Sends text with the given mode (2: a private message to name), repeating
// while the status cell reads busy, up to kMaxSendAttempts. Returns true
// when the library took the message, false when it stayed busy or the
// library is missing.
bool communicate(Link &link, long mode, const QString &name, const QString &text);
inline bool sendToHost(Link &link, const QString &name, const QString &text)
{
    return communicate(link, 2, name, text);
}

} // namespace card::CardGlob
