// The link library the card runs on, which the player can supply after
// start-up (confirmed when asked, or chosen in the file dialog) without a
// restart, and the one place that keeps every library's calls in their
// order: InitDDE, then DapiRegister, before anything else; DapiUnregister,
// then KillDDE, last; nothing after KillDDE, and nothing at all to a
// library that was never initialised. A call out of that order is dropped
// here rather than reaching a library whose answer to it no one knows.
// Only a library that is not available is ever replaced, so no call into
// it can be under way.
#pragma once

#include "LinkLibrary.h"

#include <memory>
#include <vector>

namespace card {

class SwappableLinkLibrary final : public LinkLibrary {
public:
    // Where the current library stands in its one life.
    enum class Stage { Fresh, Initialised, Registered, Unregistered, Killed };

    explicit SwappableLinkLibrary(std::unique_ptr<LinkLibrary> library) : library_(std::move(library)) {}

    // Takes the new library in place of one that is not available; false,
    // and the new one dropped, when the current one is. The new library
    // starts fresh: whatever was said to the old one is not carried over.
    bool replace(std::unique_ptr<LinkLibrary> library)
    {
        if (library_ && library_->available())
            return false;
        // The old one is kept, not destroyed: a library stays mapped until exit.
        retired_.push_back(std::move(library_));
        library_ = std::move(library);
        stage_ = Stage::Fresh;
        return true;
    }
    const LinkLibrary *current() const { return library_.get(); }
    Stage stage() const { return stage_; }

    bool available() const override { return library_ && library_->available(); }
    void initDDE(char *title, StatusCallback s, EventCallback e, TextCallback t) override
    {
        if (step(Stage::Fresh, Stage::Initialised))
            library_->initDDE(title, s, e, t);
    }
    void registerTitle(char *title) override
    {
        if (step(Stage::Initialised, Stage::Registered))
            library_->registerTitle(title);
    }
    void getAllText(char *title) override
    {
        if (available() && stage_ == Stage::Registered)
            library_->getAllText(title);
    }
    void communicate(char *title, long mode, char *name, char *text) override
    {
        if (available() && stage_ == Stage::Registered)
            library_->communicate(title, mode, name, text);
    }
    void unregisterTitle(char *title) override
    {
        if (step(Stage::Registered, Stage::Unregistered))
            library_->unregisterTitle(title);
    }
    // Ends the library's life; one that was initialised but never
    // registered is still told, so that it can let go of what InitDDE took.
    void kill() override
    {
        if (step(Stage::Unregistered, Stage::Killed) || step(Stage::Initialised, Stage::Killed))
            library_->kill();
    }

private:
    // Moves from one stage to the next; false, and nothing changed, when the
    // library is not available or not at that stage.
    bool step(Stage from, Stage to)
    {
        if (!available() || stage_ != from)
            return false;
        stage_ = to;
        return true;
    }

    std::unique_ptr<LinkLibrary> library_;
    Stage stage_ = Stage::Fresh;
    std::vector<std::unique_ptr<LinkLibrary>> retired_;
};

} // namespace card
