// The chat window as the client shows it: the latest lines only, older ones
// scroll away for good.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace practice {

class ChatWindow {
public:
    explicit ChatWindow(std::size_t keep) : keep_(keep < 1 ? 1 : keep) {}

    void add(std::string line);
    // The whole window, each line ended by CR LF as the client delivers it.
    std::string text() const;
    std::size_t lines() const { return lines_.size(); }

private:
    std::size_t keep_;
    std::deque<std::string> lines_;
};

} // namespace practice
