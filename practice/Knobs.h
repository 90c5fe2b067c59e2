// The practice library's settings, read from its own environment when the
// link opens. The race card itself reads no environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace practice {

struct Knobs {
    std::optional<std::string> chatFile; // WADAPI_CHAT_FILE: replay this file as the chat
    std::optional<std::string> espLog;   // WADAPI_ESP_LOG: append every private message here
    int busy = 0;                        // WADAPI_BUSY: "6" answers before a message goes through
    double busyAfter = 0;                // WADAPI_BUSY_AFTER: seconds of "6" after each private message
    std::string host = "Tote";           // WADAPI_HOST
    double pace = 1.5;                   // WADAPI_PACE: seconds per line; 0 = a stage per fetch
    std::size_t lines = 150;             // WADAPI_LINES: lines the chat window keeps
    int field = 0;                       // WADAPI_FIELD: runners in every race, 1 to 20; 0 = 6 to 16 drawn
    std::uint64_t seed = 0;              // WADAPI_SEED: the same seed, the same evening
    bool echo = false;                   // WADAPI_ECHO: print each new chat line on standard output
                                         // (on Windows, unset: on when started without a console)

    // `lookup` answers a variable's value or null. Unset, empty or unreadable
    // values keep the defaults; with no seed the evening is a new one.
    static Knobs read(const std::function<const char *(const char *)> &lookup);
    static Knobs fromEnvironment();
};

} // namespace practice
