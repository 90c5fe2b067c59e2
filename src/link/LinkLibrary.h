// The six calls of the chat link library behind an interface, so that the
// program can run on the real library, and tests on a recording fake.
#pragma once

#include "wadapi.h"

namespace card {

class LinkLibrary {
public:
    virtual ~LinkLibrary() = default;

    // False when the library or one of its entry points could not be found;
    // every call is then a no-op.
    virtual bool available() const = 0;

    virtual void initDDE(char *title, StatusCallback, EventCallback, TextCallback) = 0;
    virtual void registerTitle(char *title) = 0;
    virtual void getAllText(char *title) = 0;
    virtual void communicate(char *title, long mode, char *name, char *text) = 0;
    virtual void unregisterTitle(char *title) = 0;
    virtual void kill() = 0;
};

} // namespace card
