// The practice race meeting: a chat room in which a host runs one race after
// another, horses and greyhounds in turn, while other players chatter.
//
// The evening is a queue of cues, each a line to show or a step of the race
// (open the book, close it and run the race, start the next race), and each
// due some line slots after the one before. Time moves the queue on: either
// by slots (elapsed time / pace), or a whole stage at once, a stage ending
// where the host waits for the players (the ready call, the last payout).
// Running a race queues its result and the next race, so the queue never
// runs dry.
#pragma once

#include "Book.h"
#include "ChatWindow.h"
#include "Race.h"
#include "Rng.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace practice {

// The host's marker lines, as the race card recognises them (after "<host>: ").
extern const std::string_view kBannerMarker;
extern const std::string_view kExpertsMarker;
extern const std::string_view kReadyMarker;

class Meeting {
public:
    enum class Phase { Listing, Betting, Closed };

    // onLine hears every line as it enters the chat window, from the room's
    // chatter before the first race on. field is every race's number of
    // runners, 0 for a field drawn for each race (makeRace).
    Meeting(std::string host, std::uint64_t seed, std::size_t windowLines, ChatWindow::Listener onLine = {},
            int field = 0);

    // Shows everything up to and including the next point where the host
    // waits for the players.
    void nextStage();
    // Shows every line due once `lineSlots` slots have passed since the start.
    // (No name here is "slots": Qt makes it a macro in a build without
    // QT_NO_KEYWORDS, and the tests include this beside Qt's headers.)
    void runUntil(double lineSlots);

    // A private message from the player to the user called `to`.
    void esp(std::string_view to, std::string_view text);

    std::string chatText() const { return window_.text(); }
    Phase phase() const { return phase_; }
    const Race &race() const { return race_; }
    const Book &book() const { return book_; }
    // A player whose name starts with the host's, to keep readers honest.
    const std::string &lookalike() const { return lookalike_; }

private:
    enum class Act { Say, OpenBook, CloseBook, NextRace, Wait };
    struct Cue {
        int after; // line slots after the cue before
        Act act;
        std::string line;
    };

    void perform(const Cue &cue);
    void cue(int after, std::string line, Act act = Act::Say);
    void cueRace();
    void cueRunnerCard(const Runner &runner);
    void cueBettingTime();
    void runRace();
    void cueChatter(int count, int after);
    std::string chatterLine();
    void settle(const std::vector<int> &order);
    void take(const Bet &bet);

    std::string hostSays(std::string_view words) const;
    std::string espFrom(std::string_view who, std::string_view words) const;

    std::string host_;
    std::string lookalike_;
    std::uint64_t seed_;
    int field_;
    ChatWindow window_;
    Rng chatter_;
    std::deque<Cue> cues_;
    double clock_ = 0; // line slots passed

    Race race_;
    Book book_;
    Phase phase_ = Phase::Listing;
    std::vector<Bet> bets_; // the player's, each way split into win and place
};

} // namespace practice
