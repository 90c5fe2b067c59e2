// The practice link library's knobs, read from the environment when the
// library starts (InitDDE). A test sets the ones it needs for as long as it
// runs; every other knob is cleared, so that a developer's own settings
// never reach a test, and all are cleared again at the end.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

namespace card::test {

inline constexpr const char *kPracticeKnobs[] = {
    "WADAPI_CHAT_FILE", "WADAPI_ESP_LOG", "WADAPI_HOST", "WADAPI_BUSY", "WADAPI_BUSY_AFTER",
    "WADAPI_LINES",     "WADAPI_PACE",    "WADAPI_SEED", "WADAPI_ECHO", "WADAPI_FIELD",
};

class PracticeEnvironment {
public:
    using Knob = std::pair<const char *, QByteArray>;

    explicit PracticeEnvironment(std::initializer_list<Knob> knobs = {})
    {
        clear();
        for (const Knob &knob : knobs)
            qputenv(knob.first, knob.second);
    }
    ~PracticeEnvironment() { clear(); }
    PracticeEnvironment(const PracticeEnvironment &) = delete;
    PracticeEnvironment &operator=(const PracticeEnvironment &) = delete;

    static void clear()
    {
        for (const char *knob : kPracticeKnobs)
            qunsetenv(knob);
    }
};

} // namespace card::test
