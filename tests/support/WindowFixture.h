// The main window as a test starts it: a link library (a fresh recording
// stand-in unless the test hands in another, such as the practice library
// or a misbehaving one), the ChatLink over it, the window over that and a
// driver that works it as a player does. The window keeps its files in the
// folders the test gives (one for all, or the work and data folders), its
// own. "Send" waits with the
// program's own patience, and following reads at the program's own pace,
// unless the test passes others.
// Members are destroyed in reverse: the driver, the window, the link (which
// then takes no more callbacks) and the library, each outliving what uses it. The window closes the link only
// when a test closes the window, as a player does.
#pragma once

#include "betting/BetSender.h"
#include "link/ChatLink.h"
#include "link/LinkLibrary.h"
#include "main_window/MainWindow.h"
#include "support/RecordingLink.h"
#include "support/WindowDriver.h"

#include <QDir>

#include <memory>

namespace card::test {

class WindowFixture {
public:
    explicit WindowFixture(const QDir &folder, const SendPatience &patience = kSendPatience,
                           const FollowPace &followPace = kFollowPace)
        : WindowFixture(WindowFolders(folder), std::make_unique<RecordingLink>(), patience, followPace)
    {
    }
    explicit WindowFixture(const WindowFolders &folders, const SendPatience &patience = kSendPatience,
                           const FollowPace &followPace = kFollowPace)
        : WindowFixture(folders, std::make_unique<RecordingLink>(), patience, followPace)
    {
    }
    WindowFixture(const QDir &folder, std::unique_ptr<LinkLibrary> library,
                  const SendPatience &patience = kSendPatience, const FollowPace &followPace = kFollowPace)
        : WindowFixture(WindowFolders(folder), std::move(library), patience, followPace)
    {
    }
    WindowFixture(const WindowFolders &folders, std::unique_ptr<LinkLibrary> library,
                  const SendPatience &patience = kSendPatience, const FollowPace &followPace = kFollowPace)
        : library_(std::move(library)), chatLink_(*library_), window_(chatLink_, patience, folders, followPace),
          driver_(window_)
    {
    }
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // The recording stand-in the window runs on; ends the run when it runs
    // on another library, as every step after that would mislead.
    RecordingLink &link() const
    {
        auto *recording = dynamic_cast<RecordingLink *>(library_.get());
        if (!recording)
            qFatal("This window does not run on a RecordingLink");
        return *recording;
    }
    ChatLink &chatLink() { return chatLink_; }
    MainWindow &window() { return window_; }
    const WindowDriver &driver() const { return driver_; }

    // Shows the window and waits until it is active, so that typing reaches it.
    bool showActive() const { return driver_.showActive(); }

private:
    std::unique_ptr<LinkLibrary> library_;
    ChatLink chatLink_;
    MainWindow window_;
    WindowDriver driver_;
};

} // namespace card::test
