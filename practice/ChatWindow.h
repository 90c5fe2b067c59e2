// The chat window as the client shows it: the latest lines only, older ones
// scroll away for good.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace practice {

class ChatWindow {
public:
    // Told of each line as it is added, before any line scrolls away.
    using Listener = std::function<void(const std::string &line)>;

    explicit ChatWindow(std::size_t keep, Listener onAdd = {})
        : keep_(keep < 1 ? 1 : keep), onAdd_(std::move(onAdd)) {}

    void add(std::string line);
    // The whole window, each line ended by CR LF as the client delivers it.
    std::string text() const;
    std::size_t lines() const { return lines_.size(); }

private:
    std::size_t keep_;
    Listener onAdd_;
    std::deque<std::string> lines_;
};

} // namespace practice
