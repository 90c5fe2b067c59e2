/*
 * Keeps a first-in, first-out queue of chat lines and joins it on request.
 */
#include "ChatWindow.h"

namespace practice {

void ChatWindow::add(std::string line)
{
    // Must precede the move below, which gives up the line's contents.
    if (onAdd_)
        onAdd_(line);
    lines_.push_back(std::move(line));
    while (lines_.size() > keep_)
        lines_.pop_front();
}

std::string ChatWindow::text() const
{
    std::string out;
    for (const std::string &line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace practice
