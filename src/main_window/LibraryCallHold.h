// Holds what the player does while the chat link's library is inside a
// call, and hands it on once the outermost call has returned.
//
// A library built on Windows' DDE runs the window's messages while it
// works, so without this a click, a key, a shortcut or a close could run in
// the middle of a send's try: a Cancel would end the send before the try's
// outcome was known. While a call is under way every such event is taken
// aside, in the order it came; when the call returns each is posted back to
// its receiver (a close becomes a close of its window), so they run from
// the event loop, after the handler that made the call has finished.
// Timers are not held: Qt's own keep running, and held and posted again
// they were met inside the next call over and over, so a send with a
// pumping library crawled. The card's timers that reach the library (the
// sender's pause, following's pace) wait for the call themselves.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

namespace card {

class ChatLink;

class LibraryCallHold : public QObject {
public:
    // Watches link's calls until destroyed; link must outlive it.
    LibraryCallHold(ChatLink &link, QObject *parent);
    ~LibraryCallHold() override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    void callUnderWay(bool underWay);
    void handOn();

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event; // none: a close of the receiver's window
    };

    ChatLink &link_;
    bool holding_ = false;
    std::vector<Held> held_;
};

} // namespace card
