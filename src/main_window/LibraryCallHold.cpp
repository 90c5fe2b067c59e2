/*
 * Buffers user input and window closes while the chat link reports a call under way. The link's
 * observer calls callUnderWay, which installs an application-wide event filter for the length of
 * the call; eventFilter swallows what it keeps and appends it to held_. When the call ends the
 * filter comes off first and handOn then queues the list in order. An event delivered after
 * another call has begun passes through the filter again and is simply held once more.
 */
#include "LibraryCallHold.h"

#include "link/ChatLink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace card {

namespace {

// A copy to post later; null for an event the hold does not keep.
// Qt 5 events copy by constructor, Qt 6 ones by clone().
std::unique_ptr<QEvent> copyOf(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        break;
    default:
        return nullptr;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return std::unique_ptr<QEvent>(event.clone());
#else
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return std::make_unique<QMouseEvent>(static_cast<const QMouseEvent &>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return std::make_unique<QKeyEvent>(static_cast<const QKeyEvent &>(event));
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(static_cast<const QWheelEvent &>(event));
    case QEvent::Shortcut:
        return std::make_unique<QShortcutEvent>(static_cast<const QShortcutEvent &>(event));
    // Only ContextMenu gets here, since the first switch turned other types away. A type added
    // there needs its own case here too, or it would be cast to the wrong class.
    default:
        return std::make_unique<QContextMenuEvent>(static_cast<const QContextMenuEvent &>(event));
    }
#endif
}

// The widget a window's close is for: the receiver itself, or the widget
// whose window the platform's close reached.
QWidget *closedWidget(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->isWindow() ? widget : nullptr;
    if (auto *window = qobject_cast<QWindow *>(receiver)) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                return widget;
        }
    }
    return nullptr;
}

} // namespace

LibraryCallHold::LibraryCallHold(ChatLink &link, QObject *parent) : QObject(parent), link_(link)
{
    link_.setCallObserver([this](bool underWay) { callUnderWay(underWay); });
}

LibraryCallHold::~LibraryCallHold()
{
    // The observer captures this, and the link outlives the hold, so it must be cleared here.
    // Whatever is still in held_ is freed, not delivered.
    link_.setCallObserver({});
    if (holding_)
        qApp->removeEventFilter(this);
}

void LibraryCallHold::callUnderWay(bool underWay)
{
    if (underWay == holding_)
        return;
    holding_ = underWay;
    // Watched only during calls: the rest of the time nothing is in the way.
    if (underWay) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        handOn();
    }
}

void LibraryCallHold::handOn()
{
    std::vector<Held> held;
    held.swap(held_);
    for (Held &h : held) {
        // The receiver may have been destroyed during the call; its QPointer is then null and the
        // entry is dropped.
        if (!h.receiver)
            continue;
        if (h.event) {
            // postEvent takes ownership, hence release().
            QCoreApplication::postEvent(h.receiver, h.event.release());
        } else if (QWidget *window = closedWidget(h.receiver)) {
            // With the window as context, the queued close is discarded if the window is destroyed
            // first.
            QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
        }
    }
}

bool LibraryCallHold::eventFilter(QObject *receiver, QEvent *event)
{
    if (!holding_)
        return false;
    if (event->type() == QEvent::Close) {
        if (!closedWidget(receiver))
            return false;
        event->ignore(); // the window stays open for now
        // One close per receiver is enough: three clicks on the close button during a call leave a
        // single entry.
        for (const Held &h : held_) {
            if (!h.event && h.receiver == receiver)
                return true;
        }
        held_.push_back(Held{receiver, nullptr});
        return true;
    }
    std::unique_ptr<QEvent> copy = copyOf(*event);
    if (!copy)
        return false;
    held_.push_back(Held{receiver, std::move(copy)});
    return true;
}

} // namespace card
