/*
 * Plays an endless evening of races as a queue of timed chat lines and steps. The constructor
 * fills the room and queues the first race; after that nextStage or runUntil takes cues off the
 * front and perform shows the line and carries out the step, which may queue more. A race's steps
 * form a ring: cueRace, the ready call, betting time, runRace, then cueRace again. Messages from
 * the player come in through esp, which answers straight into the window and books bets only while
 * phase_ is Betting. Race, book and bets stay in place from one cueRace to the next, so settle can
 * still read them once betting has closed.
 */
#include "Meeting.h"

#include "Commentary.h"
#include "Names.h"

#include <algorithm>
#include <cctype>

namespace practice {

// Split literals keep a hex escape from swallowing the letter after it.
const std::string_view kBannerMarker = "\xA5\xA5\xA5\xA0"
                                       "Corvenna Rac\xA1"
                                       "ng\xA0\xA5\xA5\xA5";
const std::string_view kExpertsMarker = "Here \xA1"
                                        "s what our experts have to say about the runners \xA1"
                                        "n th\xA1"
                                        "s race.";
const std::string_view kReadyMarker = " *** I am now ready to accept your bets *** ";

namespace {

// The race card takes a host's line with a no-break space for a line about a
// runner, so every line about a runner starts with one; the banner's two,
// inside its marks, are the only others.
constexpr std::string_view kNbsp = "\xA0";

// Last argument of Rng::stream. Race.cpp passes 1 there for the race card, so card, run and
// chatter never share the same three arguments.
enum Stream : std::uint64_t { kChatter = 3, kRun = 4 };

// Strips plain spaces only; tabs and no-break spaces stay and make names differ.
std::string trimmedLower(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names in the chat world are matched without regard to case or stray spaces.
bool sameName(std::string_view a, std::string_view b)
{
    return trimmedLower(a) == trimmedLower(b);
}

// "Tote" ends in a vowel and gives "Totem"; "Bob" gives "Bobie". The added letters are never
// spaces, so sameName cannot take one name for the other.
std::string lookalikeOf(const std::string &host)
{
    const char last = host.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(host.back())));
    const bool vowel = std::string_view("aeiou").find(last) != std::string_view::npos;
    return host + (vowel ? "m" : "ie");
}

std::string replaced(std::string text, std::string_view key, std::string_view with)
{
    // The search goes on after the inserted text, so a host who is himself called "{host}" does
    // not cause an endless loop. The key must not be empty.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
        text.replace(at, key.size(), with);
    return text;
}

std::string tokens(std::int64_t n)
{
    return std::to_string(n) + "T";
}

} // namespace

Meeting::Meeting(std::string host, std::uint64_t seed, std::size_t windowLines, ChatWindow::Listener onLine,
                 int field)
    : host_(std::move(host))
    , lookalike_(lookalikeOf(host_))
    , seed_(seed)
    , field_(field)
    , window_(windowLines, std::move(onLine))
    , chatter_(Rng::stream(seed, 0, kChatter))
{
    // The room was busy before the player arrived.
    for (int i = 0; i < 3; ++i)
        window_.add(chatterLine());
    // This only queues the first race. It comes after the opening chatter, which therefore finds
    // no runners to give tips about.
    cueRace();
}

// The first call runs from the banner to the ready call, the second from betting time through the
// race to the payouts. Bets for a race thus belong between those two calls.
void Meeting::nextStage()
{
    while (!cues_.empty()) {
        const Cue c = std::move(cues_.front());
        cues_.pop_front();
        clock_ += c.after;
        perform(c);
        if (c.act == Act::Wait)
            return;
    }
}

void Meeting::runUntil(double lineSlots)
{
    // The limit counts from the start of the evening, and clock_ stops at the last cue performed,
    // so part slots are not lost. The first banner is due at 3 and the race line at 4: a call with
    // 3.9 shows the banner only, a later one with 4 adds the race line.
    while (!cues_.empty() && clock_ + cues_.front().after <= lineSlots) {
        const Cue c = std::move(cues_.front());
        cues_.pop_front();
        clock_ += c.after;
        perform(c);
    }
}

void Meeting::perform(const Cue &c)
{
    if (!c.line.empty())
        window_.add(c.line);
    switch (c.act) {
    case Act::OpenBook:
        phase_ = Phase::Betting;
        break;
    case Act::CloseBook:
        runRace();
        break;
    case Act::NextRace:
        cueRace();
        break;
    case Act::Say:
    case Act::Wait:
        break;
    }
}

// Cues join at the back only, so CloseBook and NextRace must each be the last cue queued. Anything
// behind them would show before the result or the next banner.
void Meeting::cue(int after, std::string line, Act act)
{
    cues_.push_back({after, act, std::move(line)});
}

void Meeting::cueRace()
{
    race_ = makeRace(seed_, race_.number + 1, field_);
    book_ = Book(race_.backing);
    bets_.clear();
    phase_ = Phase::Listing;

    const bool dogs = race_.breed == Breed::Greyhounds;
    cue(3, hostSays(kBannerMarker));
    cue(1, hostSays("Race " + std::to_string(race_.number) + ": " + race_.title + ", "
                    + std::to_string(race_.runners.size()) + (dogs ? " greyhound" : " horse")
                    + (race_.runners.size() == 1 ? "" : "s") + " going to post."));
    cue(1, hostSays(kExpertsMarker));
    for (const Runner &r : race_.runners) {
        cueRunnerCard(r);
        if (chatter_.percent(20))
            cueChatter(1, 1);
    }
    cue(1, hostSays(kReadyMarker), Act::OpenBook);
    // A separate silent cue, so that the stage ends with the book already open and the betting
    // calls wait for the next stage.
    cue(0, {}, Act::Wait);
    cueBettingTime();
}

void Meeting::cueRunnerCard(const Runner &r)
{
    const std::string number = std::to_string(r.number);
    const char *kind = race_.breed == Breed::Horses ? "Horse #" : "Runner #";
    cue(1, hostSays("Background for Horse Number " + number));
    cue(1, hostSays(std::string(kNbsp) + kind + number + ". " + r.name + ": " + r.headline));
    for (const std::string &remark : r.remarks)
        cue(1, hostSays(std::string(kNbsp) + remark));
    cue(1, hostSays(std::string(kNbsp) + "FormGuide: " + r.form));
}

// Long enough at the usual pace to read the form and send a few bets.
void Meeting::cueBettingTime()
{
    // From here to the closing call is 2 + 3*8 + 10 + 8 + 10 + 6 = 60 slots, or 90 seconds at 1.5
    // seconds a line.
    cue(2, hostSays("ESP me your bets, like 'Bet 100 on 9 Win'. Win, Place or Each Way."));
    cueChatter(3, 8);
    cue(10, hostSays("Not long now, get your bets in!"));
    cueChatter(1, 8);
    cue(10, hostSays("Last call for bets!"));
    cue(6, hostSays("Betting is now closed. No more bets, please!"), Act::CloseBook);
}

// Decides the whole race at once and queues its telling. The random stream depends on seed and
// race number alone, so neither bets nor chatter change the finishing order.
void Meeting::runRace()
{
    phase_ = Phase::Closed;
    Rng rng = Rng::stream(seed_, static_cast<std::uint64_t>(race_.number), kRun);
    const std::vector<int> order = finishingOrder(race_, rng);
    for (const std::string &line : raceCall(race_, order, rng))
        cue(2, hostSays(line));
    cue(2, hostSays(resultLine(race_, order)));
    for (const std::string &line : startingPrices(race_, book_))
        cue(1, hostSays(line));
    settle(order);
    cue(1, hostSays("Next race in a few minutes!"));
    cue(0, {}, Act::Wait);
    cueChatter(2, 5);
    cue(8, {}, Act::NextRace);
}

// Pays at the starting price, the odds in the book when betting closed.
void Meeting::settle(const std::vector<int> &order)
{
    // The finishing order holds runner numbers, so index 0 is first place.
    auto position = [&](int runner) {
        return static_cast<int>(std::find(order.begin(), order.end(), runner) - order.begin()) + 1;
    };
    std::int64_t staked = 0;
    std::int64_t collected = 0;
    for (const Bet &bet : bets_) {
        const int place = position(bet.runner);
        const int sp = book_.odds(bet.runner);
        const std::int64_t back = returns(bet.type, bet.amount, sp, place, race_.breed);
        const std::string &name = race_.runners[static_cast<std::size_t>(bet.runner - 1)].name;
        staked += bet.amount;
        collected += back;
        cue(1, espFrom(host_, betLine(bet) + ": " + name + " came " + ordinal(place)
                                  + (back > 0 ? " at " + std::to_string(sp) + ":1. You collect " + tokens(back) + "!"
                                              : ". No luck this time.")));
    }
    if (!bets_.empty())
        cue(1, espFrom(host_, "Race " + std::to_string(race_.number) + ": you staked " + tokens(staked)
                                  + " and collect " + tokens(collected) + "."));
    const int winner = order.front();
    // Stake and winnings together: 100 backed at 4:1 gives 100 * (4 + 1) = 500.
    const std::int64_t room = race_.backing[static_cast<std::size_t>(winner - 1)] * (book_.odds(winner) + 1);
    cue(1, hostSays("Winners in the room collect " + tokens(room) + " between them. Well done!"));
}

void Meeting::esp(std::string_view to, std::string_view text)
{
    if (!sameName(to, host_)) {
        if (sameName(to, lookalike_))
            window_.add(espFrom(lookalike_, "I'm not the bookie! ESP your bets to " + host_ + "."));
        return;
    }
    // Parsed before the phase is looked at, so an unreadable bet gets the same answer at any time.
    const auto bet = parseBet(text);
    std::string reply;
    if (!bet)
        reply = "Sorry, I couldn't read that. ESP me like 'Bet 100 on 9 Win'.";
    else if (phase_ == Phase::Listing)
        reply = "Sorry, I'm not taking bets yet. Wait for my ready call.";
    else if (phase_ == Phase::Closed)
        reply = "Sorry, betting on this race has closed. Catch the next one!";
    else if (bet->runner > static_cast<int>(race_.runners.size()))
        reply = "Sorry, there is no runner " + std::to_string(bet->runner) + " in this race.";
    else {
        // Booked before the reply is put together, so the odds quoted already count this bet.
        take(*bet);
        const Runner &r = race_.runners[static_cast<std::size_t>(bet->runner - 1)];
        const std::int64_t cost = bet->type == BetType::EachWay ? 2 * bet->amount : bet->amount;
        reply = "Thank you! Booked " + betLine(*bet) + " (" + tokens(cost) + "), " + r.name + ", now "
            + std::to_string(book_.odds(r.number)) + ":1. Good luck!";
    }
    window_.add(espFrom(host_, reply));
}

// 100 each way becomes 100 to win and 100 to place. The book takes 200 on the runner, and settle
// pays and reports the halves separately.
void Meeting::take(const Bet &bet)
{
    if (bet.type == BetType::EachWay) {
        take({bet.amount, bet.runner, BetType::Win});
        take({bet.amount, bet.runner, BetType::Place});
        return;
    }
    bets_.push_back(bet);
    book_.take(bet.runner, bet.amount);
}

// The words are drawn now, not when the line shows, so tips name runners of the race current at
// queueing.
void Meeting::cueChatter(int count, int after)
{
    for (int i = 0; i < count; ++i)
        cue(after, chatterLine());
}

std::string Meeting::chatterLine()
{
    if (chatter_.percent(10))
        return lookalike_ + ": " + replaced(std::string(chatter_.pick(lookalikeTalk())), "{host}", host_);
    const std::string who(chatter_.pick(players()));
    std::string words;
    // Below 30 is a tip, 30 to 54 talk to the host, the rest small talk. Without runners the tips'
    // share goes to talk to the host. An extra draw from chatter_ would shift all later chatter
    // for the same seed, but no race result.
    const int roll = chatter_.below(100);
    if (roll < 30 && !race_.runners.empty())
        words = replaced(std::string(chatter_.pick(tips())), "{runner}",
                         race_.runners[static_cast<std::size_t>(chatter_.below(static_cast<int>(race_.runners.size())))].name);
    else if (roll < 55)
        words = replaced(std::string(chatter_.pick(talkToHost())), "{host}", host_);
    else
        words = chatter_.pick(smallTalk());
    return who + ": " + words;
}

std::string Meeting::hostSays(std::string_view words) const
{
    return host_ + ": " + std::string(words);
}

std::string Meeting::espFrom(std::string_view who, std::string_view words) const
{
    return "ESP from " + std::string(who) + ": " + std::string(words);
}

} // namespace practice
