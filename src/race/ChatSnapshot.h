// One fetch of the chat text, held as the Windows-1252 bytes the link
// delivered (shared, not copied) and read as chat lines.
//
// A chat line ends at CR or CR LF; a lone LF stays inside it; a line that is
// empty or only spaces is not a chat line; the others keep their spaces.
// Searches run on the bytes, so a click decodes only the lines it reads and
// a long evening's chat costs a few passes over the text, not a string per
// line. The code page maps every byte to a character and back, so reading
// the bytes is reading the text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace card {

class ChatSnapshot {
public:
    explicit ChatSnapshot(const QByteArray &chat);

    // Rewrites the scratch file at path with the chat and CR LF, in one
    // rename over the old file; a link planted there is replaced, not
    // written through. False when it cannot be written.
    bool writeScratchFile(const QString &path) const;

    struct Found {
        QString line;    // the chat line, untrimmed
        qsizetype begin; // byte offset where it begins
        qsizetype next;  // byte offset where the chat lines after it begin
    };
    // The last chat line that contains needle, among the lines that end
    // before byte offset before (a Found::begin; by default the whole chat);
    // nullopt when none does (and for an empty needle, which no caller has).
    std::optional<Found> lastLineContaining(const QString &needle, qsizetype before = -1) const;

    // The chat lines from byte offset from (0 or a Found::next) to the end.
    QStringList lines(qsizetype from = 0) const;

    // Where the chat lines after expected begin, when the chat lines from
    // byte offset from begin with expected; nullopt when they do not.
    std::optional<qsizetype> after(qsizetype from, const QStringList &expected) const;

private:
    qsizetype findLast(const QByteArray &needle, qsizetype limit) const;
    Found lineAround(qsizetype at) const;

    QByteArray bytes_;
};

} // namespace card
