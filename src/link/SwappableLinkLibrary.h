// The link library the card runs on, which the player can supply after
// start-up (confirmed when asked, or chosen in the file dialog) without a
// restart. Only a library that is not available is ever replaced: no call
// into it can be under way, and the link over it has nothing to close.
#pragma once

#include "LinkLibrary.h"

#include <memory>
#include <vector>

namespace card {

class SwappableLinkLibrary final : public LinkLibrary {
public:
    explicit SwappableLinkLibrary(std::unique_ptr<LinkLibrary> library) : library_(std::move(library)) {}

    // Takes the new library in place of one that is not available; false,
    // and the new one dropped, when the current one is.
    bool replace(std::unique_ptr<LinkLibrary> library)
    {
        if (library_ && library_->available())
            return false;
        // The old one is kept, not destroyed: a library stays mapped until exit.
        retired_.push_back(std::move(library_));
        library_ = std::move(library);
        return true;
    }
    const LinkLibrary *current() const { return library_.get(); }

    bool available() const override { return library_ && library_->available(); }
    void initDDE(char *title, StatusCallback s, EventCallback e, TextCallback t) override
    {
        if (available())
            library_->initDDE(title, s, e, t);
    }
    void registerTitle(char *title) override
    {
        if (available())
            library_->registerTitle(title);
    }
    void getAllText(char *title) override
    {
        if (available())
            library_->getAllText(title);
    }
    void communicate(char *title, long mode, char *name, char *text) override
    {
        if (available())
            library_->communicate(title, mode, name, text);
    }
    void unregisterTitle(char *title) override
    {
        if (available())
            library_->unregisterTitle(title);
    }
    void kill() override
    {
        if (available())
            library_->kill();
    }

private:
    std::unique_ptr<LinkLibrary> library_;
    std::vector<std::unique_ptr<LinkLibrary>> retired_;
};

} // namespace card
