// Race reading: from the chat text to the runner slots.
//
// The race panel owns one RaceReader. A "Get Runners" click fetches the chat
// text through the link and hands it to getRunners(), which
//   1. takes a ChatSnapshot of it and rewrites the scratch file,
//   2. works out the host's name for the window's host field (HostDetection),
//   3. with a host named, reads the chat lines after the last experts line,
//      else after the last line that contains the resume marker's text,
//      else from the start; of a read of more than three lines, the third
//      from the end becomes the resume marker, so the next click re-reads
//      two lines, or starts after a later line that contains the same text,
//   4. keeps the host's runner lines among them (RunnerLines),
//   5. fills the runner slots from them; slot 0 is the header.
// The chat lines themselves are not kept: each click reads its own.
// A click on a slot asks runnerClicked() what to show (RunnerDetails).
// The panel then refreshes its controls from slots().
#pragma once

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
    // must show: the detected one, else hostField as it stands. That name
    // (untrimmed) is the speaker whose runner lines are read. With it empty,
    // runnerLines() is emptied and the slots keep their captions. A scratch
    // file that cannot be written does not stop the click.
    [[nodiscard]] QString getRunners(const QByteArray &rawChat, const QString &hostField);

    // Whether the last getRunners() found the host's ready line among the
    // lines it read (after the last experts line, or where reading resumed):
    // the host has listed the field and takes bets.
    bool hostReady() const { return hostReady_; }

    // A click on slot index. nullopt when the click changes nothing but the
    // header: the header itself, an index outside the slots, an empty slot.
    std::optional<RunnerDetails> runnerClicked(int index);

    // What the panel shows in the slots.
    const RunnerSlots &slots() const { return slots_; }
    // Only tests read these two: the window sees them through runnerClicked() and the next click.
    const QStringList &runnerLines() const { return runnerLines_; }
    const QString &resumeMarker() const { return resumeMarker_; }

private:
    qsizetype unreadStart(const ChatSnapshot &chat) const;
    void readRunners(const QStringList &unread, const QString &host);
    void fillSlots();
    void resetHeader();

    const QString scratchPath_;
    QStringList runnerLines_;
    QString resumeMarker_;
    RunnerSlots slots_;
    bool hostReady_ = false;
};

} // namespace card
