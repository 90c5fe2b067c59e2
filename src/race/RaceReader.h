// Race reading: from the chat text to the runner slots.
//
// The window owns one RaceReader. A "Get Runners" click fetches the chat text
// through the link and hands it to getRunners(), which
//   1. takes a ChatSnapshot of it and rewrites the scratch file,
//   2. works out the host's name for the window's host field (HostDetection),
//   3. drops the chat lines up to the last experts line, or up to the line
//      where the previous click stopped reading (the resume marker),
//   4. keeps the host's runner lines in runnerLines() (RunnerLines),
//   5. fills the 20 runner slots from them; slot 0 is the header.
// A click on a slot asks runnerClicked() what to show (RunnerDetails).
// The window then refreshes its controls from what the reader reports.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace card {

class ChatSnapshot;

// One runner slot: caption '<number>. <name>', opaque while it holds a
// runner; empty and transparent otherwise, so the window shows through.
struct RunnerSlot {
    QString caption;
    bool opaque = false;
};

// What a click on a filled slot shows.
struct RunnerDetails {
    QString description;  // the runner's description up to its form guide
    QString caption;      // the slot's caption
    QString runnerNumber; // the slot's index as number text (' 3')
};

class RaceReader {
public:
    static constexpr int kSlotCount = 21; // the header and runners 1 to 20

    RaceReader();

    // The whole "Get Runners" click once the chat text has been fetched, as
    // the Windows-1252 bytes the link delivered.
    // hostField is the host field's text. Returns the host name the field
    // must show: the detected one, else hostField as it stands. That name
    // (untrimmed) is the speaker whose runner lines are read. With it empty,
    // runnerLines() is emptied and the slots keep their captions. A scratch
    // file that cannot be written does not stop the click.
    [[nodiscard]] QString getRunners(const QByteArray &rawChat, const QString &hostField,
                                     const QString &scratchPath = QStringLiteral("temp.tmp"));

    // A click on slot index. nullopt when the click changes nothing but the
    // header: the header itself, an index outside the slots, an empty slot.
    std::optional<RunnerDetails> runnerClicked(int index);

    // The chat lines the last click read: with a host named, those after
    // the experts or resume line; with none, every line.
    QStringList chatLines() const;
    const QStringList &runnerLines() const { return runnerLines_; }
    const QString &resumeMarker() const { return resumeMarker_; }
    const std::array<RunnerSlot, kSlotCount> &slots() const { return slots_; }

private:
    qsizetype unreadStart(const ChatSnapshot &chat) const;
    void readRunners(const QString &host);
    void fillSlots();
    void resetHeader();

    QStringList chatLines_;
    QByteArray unread_;      // with no host named: the whole chat, as bytes
    bool linesKept_ = true; // chatLines_ holds the lines, not unread_
    QStringList runnerLines_;
    QString resumeMarker_;
    std::array<RunnerSlot, kSlotCount> slots_;
};

} // namespace card
