// Waiting for a send that a click on "Send" started. The click returns at
// once and the send goes on from the window's event loop, so a test that
// checks what went, or what the player was told, first lets it end.
#pragma once

#include "betting/SendProgress.h"

#include <QTest>
#include <QWidget>

namespace card::test {

// Runs the event loop until the window's send has ended (at once when none
// is under way); false when it is still going after timeoutMs.
inline bool waitForSendToEnd(const QWidget &window, int timeoutMs = 20000)
{
    const auto *progress = window.findChild<card::SendProgress *>();
    return progress && QTest::qWaitFor([progress] { return !progress->isSending(); }, timeoutMs);
}

} // namespace card::test
