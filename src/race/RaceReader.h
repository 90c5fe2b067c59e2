// Race reading: from the chat text to the runner slots.
//
// The race panel owns one RaceReader. A "Get Runners" click fetches the chat
// text through the link and hands it to getRunners(), which
//   1. takes a ChatSnapshot of it and rewrites the scratch file,
//   2. with no host known (the host field empty), works out the host's name
//      for the field (HostDetection); a known host stays, and a marker line
//      another speaker posts since the last read is reported as an offer,
//   3. with a host named, finds the lines it has not read yet: all those
//      after the host's last experts line, which starts the race afresh;
//      else those after where the last read ended (the resume marker, the
//      third line from the end of a read that found new lines, found again
//      with the two lines after it); else, with its place in the chat lost,
//      all of them,
//   4. adds the host's runner lines among them (RunnerLines) to the race's,
//   5. fills the runner slots from the race's runner lines; slot 0 is the
//      header.
// The race on the card keeps every runner line read since it started, so a
// runner stays with its details when the chat has scrolled past its lines.
// A race starts at the host's experts line, and at the first runner line
// after the host's ready line or banner, or after the card has lost its
// place: lines it cannot tie to the race it holds never join that race. A
// new host, typed or taken from an offer, starts a race of its own.
// A click on a slot asks runnerClicked() what to show (RunnerDetails).
// The panel then refreshes its controls from slots().
#pragma once

#include "HostDetection.h"
#include "game/RunnerSlots.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace card {

class ChatSnapshot;

// The scratch file each click rewrites in the card's working folder.
inline constexpr char kScratchFile[] = "temp.tmp";

// One runner slot: caption '<number>. <name>', opaque while it holds a
// runner; empty and transparent otherwise, so the window shows through.
struct RunnerSlot {
    QString caption;
    bool opaque = false;
};

// The header, then the slots of runners 1 to kRunnerCount.
using RunnerSlots = std::array<RunnerSlot, kRunnerCount + 1>;

// What a click on a filled slot shows.
struct RunnerDetails {
    QString description;  // the runner's description up to its form guide
    QString caption;      // the slot's caption
    QString runnerNumber; // the slot's index as number text (' 3')
};

class RaceReader {
public:
    // workFolder is where the scratch file goes.
    explicit RaceReader(const QDir &workFolder);

    // The whole "Get Runners" click once the chat text has been fetched, as
    // the Windows-1252 bytes the link delivered.
    // hostField is the host field's text. Returns the host name the field
    // must show: hostField when it is not empty (the host is known, whoever
    // posts a marker line), else the detected one, else the empty field.
    // That name (untrimmed) is the speaker whose lines are read. With it
    // empty nothing is read and the race on the card stays as it was. A
    // name other than the last read's starts a race of its own, read from
    // the new host's last experts line, else from the whole chat. A scratch
    // file that cannot be written does not stop the click.
    [[nodiscard]] QString getRunners(const QByteArray &rawChat, const QString &hostField);

    // What the last getRunners() found against a host known before it: the
    // newest marker line another speaker posted since the read before, which
    // the player may take as a sign of a new host. A line is offered once:
    // later reads that see it again offer nothing, and after the card has
    // lost its place in the chat, a line already offered is not offered
    // again. nullopt when there is none, or no host was known.
    const std::optional<HostOffer> &offer() const { return offer_; }

    // Whether the host's ready line has been read for the race on the card,
    // and nothing since (its banner, a lost place in the chat) says another
    // race may be coming: the host has listed the field and takes bets.
    // Only a line the host speaks counts, not a player quoting it.
    bool hostReady() const { return hostReady_; }

    // A click on slot index. nullopt when the click changes nothing but the
    // header: the header itself, an index outside the slots, an empty slot.
    std::optional<RunnerDetails> runnerClicked(int index);

    // What the panel shows in the slots.
    const RunnerSlots &slots() const { return slots_; }
    // The host's runner lines of the race on the card, in chat order. Only
    // tests read these two: the window sees them through runnerClicked()
    // and the next click.
    const QStringList &runnerLines() const { return runnerLines_; }
    const QString &resumeMarker() const { return resumeMarker_; }

private:
    struct Unread {
        QStringList lines;      // the lines after where this read starts
        qsizetype reread = 0;   // how many of them the last read took in already
        QString lineBefore;     // the line this read starts after, if any
    };
    Unread unread(const ChatSnapshot &chat, const QString &host, std::optional<qsizetype> lastReadEnded);
    std::optional<qsizetype> whereLastReadEnded(const ChatSnapshot &chat) const;
    void findOffer(const ChatSnapshot &chat, std::optional<qsizetype> lastReadEnded, const QString &host);
    void newHost(const QString &host);
    void readLines(const QStringList &lines, const QString &host);
    void startRace();
    void closeRace();
    void markWhereThisReadEnds(const Unread &read);
    void fillSlots();
    void resetHeader();

    const QString scratchPath_;
    QStringList runnerLines_;
    QString resumeMarker_;
    QStringList afterMarker_; // the lines after the resume marker when it was set, to find it again by
    RunnerSlots slots_;
    QString raceHost_;           // whose race is on the card
    std::optional<HostOffer> offer_;
    QStringList offeredLines_;   // the latest lines offered, not offered again after a lost place
    bool hostReady_ = false;
    // The next runner line read starts a new race: the host is ready or has
    // shown its banner, or the card lost its place in the chat.
    bool raceClosed_ = false;
};

} // namespace card
