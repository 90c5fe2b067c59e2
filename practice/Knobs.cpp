#include "Knobs.h"

#include <cerrno>
#include <cstdlib>
#include <random>

#ifdef _WIN32
#include <windows.h>
#endif

namespace practice {

namespace {

std::optional<unsigned long long> whole(const char *text)
{
    if (!text || *text < '0' || *text > '9')
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return n;
}

// Digits with an optional "." and more digits, read the same whatever the
// C locale of the program that loaded us (strtod would follow it).
std::optional<double> decimal(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    double value = 0;
    double scale = 0;
    int digits = 0;
    for (const char *c = text; *c; ++c) {
        if (*c == '.' && scale == 0) {
            scale = 1;
        } else if (*c >= '0' && *c <= '9' && digits < 12) {
            ++digits;
            value = value * 10 + (*c - '0');
            scale *= 10;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return scale > 0 ? value / scale : value;
}

// A race card started by a double-click in Explorer has no standard output
// and so no way to show the practice chat: then the chat shows by itself,
// in a console window of its own, unless WADAPI_ECHO says otherwise.
bool startedWithoutConsole()
{
#ifdef _WIN32
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    return out == nullptr || out == INVALID_HANDLE_VALUE;
#else
    return false;
#endif
}

} // namespace

Knobs Knobs::read(const std::function<const char *(const char *)> &lookup)
{
    Knobs k;
    auto text = [&](const char *name) -> std::optional<std::string> {
        const char *v = lookup(name);
        if (!v || !*v)
            return std::nullopt;
        return std::string(v);
    };
    k.chatFile = text("WADAPI_CHAT_FILE");
    k.espLog = text("WADAPI_ESP_LOG");
    if (auto host = text("WADAPI_HOST"))
        k.host = *host;
    if (auto busy = whole(lookup("WADAPI_BUSY")); busy && *busy <= 1000)
        k.busy = static_cast<int>(*busy);
    if (auto lines = whole(lookup("WADAPI_LINES")); lines && *lines >= 1 && *lines <= 100000)
        k.lines = static_cast<std::size_t>(*lines);
    if (auto field = whole(lookup("WADAPI_FIELD")); field && *field >= 1 && *field <= 20)
        k.field = static_cast<int>(*field);
    if (auto busyAfter = decimal(lookup("WADAPI_BUSY_AFTER")); busyAfter && *busyAfter <= 3600)
        k.busyAfter = *busyAfter;
    if (auto pace = decimal(lookup("WADAPI_PACE")))
        k.pace = *pace;
    if (auto echo = whole(lookup("WADAPI_ECHO")))
        k.echo = *echo != 0;
    if (auto seed = whole(lookup("WADAPI_SEED")))
        k.seed = *seed;
    else
        k.seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    return k;
}

Knobs Knobs::fromEnvironment()
{
    Knobs k = read([](const char *name) -> const char * { return std::getenv(name); });
    if (!whole(std::getenv("WADAPI_ECHO")))
        k.echo = startedWithoutConsole();
    return k;
}

} // namespace practice
