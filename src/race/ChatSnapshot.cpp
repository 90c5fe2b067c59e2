#include "ChatSnapshot.h"

#include "text/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <cstring>

namespace card {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Start of the last occurrence of needle (m > 0 bytes) in hay[0, n), or -1:
// Horspool's search run from the end, which skips most of the bytes that a
// long needle cannot start at.
qsizetype findLastIn(const char *hay, qsizetype n, const char *needle, qsizetype m)
{
    std::array<qsizetype, 256> shift;
    shift.fill(m);
    for (qsizetype i = m - 1; i > 0; --i)
        shift[static_cast<unsigned char>(needle[i])] = i;
    for (qsizetype s = n - m; s >= 0; s -= shift[static_cast<unsigned char>(hay[s])]) {
        if (hay[s] == needle[0] && std::memcmp(hay + s, needle, size_t(m)) == 0)
            return s;
    }
    return -1;
}

const char *lineEnd(const char *p, const char *end)
{
    const void *cr = std::memchr(p, kCR, size_t(end - p));
    return cr ? static_cast<const char *>(cr) : end;
}

// Past the CR or CR LF at stop.
const char *nextLineStart(const char *stop, const char *end)
{
    if (stop == end)
        return end;
    ++stop;
    return stop < end && *stop == kLF ? stop + 1 : stop;
}

// The chat in Windows-1252, then CR LF.
QByteArray scratchContent(const QString &chat)
{
    QByteArray out;
    out.reserve(chat.size() + 2);
    appendCp1252(out, chat);
    out.append("\r\n", 2);
    return out;
}

bool allSpaces(const char *begin, const char *end)
{
    while (begin < end && *begin == ' ')
        ++begin;
    return begin == end;
}

// A needle that no chat line can hold: empty (no caller has one), broken by
// a line end, or with a character that the code page turns into '?'.
bool fitsNoLine(const QString &needle, const QByteArray &bytes)
{
    return needle.isEmpty() || bytes.contains(kCR) || fromCp1252(bytes) != needle;
}

} // namespace

ChatSnapshot::ChatSnapshot(const QString &rawChat)
    : bytes_(scratchContent(rawChat))
{
}

bool ChatSnapshot::writeScratchFile(const QString &path) const
{
    // Others may read the file: an atomic replace never shows it missing or
    // half written. QSaveFile would write through a symbolic link planted
    // at path; remove the link so that the replace lands on the name itself.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes_) != bytes_.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

qsizetype ChatSnapshot::findLast(const QByteArray &needle) const
{
    const char *const bytes = bytes_.constData();
    qsizetype limit = bytes_.size();
    for (;;) {
        const qsizetype at = findLastIn(bytes, limit, needle.constData(), needle.size());
        // A needle that starts with a lone LF may also match at the LF of a
        // CR LF, across a line end; look further back for a real one.
        if (at <= 0 || bytes[at] != kLF || bytes[at - 1] != kCR)
            return at;
        limit = at + needle.size() - 1;
    }
}

ChatSnapshot::Found ChatSnapshot::lineAround(qsizetype at) const
{
    const char *const bytes = bytes_.constData();
    qsizetype begin = bytes_.lastIndexOf(kCR, at) + 1;
    if (begin > 0 && bytes[begin] == kLF)
        ++begin;
    const qsizetype end = bytes_.indexOf(kCR, at); // the bytes end in CR LF
    const qsizetype next = end + (bytes[end + 1] == kLF ? 2 : 1);
    return {fromCp1252(bytes + begin, end - begin), next};
}

std::optional<ChatSnapshot::Found> ChatSnapshot::lastLineContaining(const QString &needle) const
{
    const QByteArray bytes = toCp1252(needle);
    if (fitsNoLine(needle, bytes))
        return std::nullopt;
    const qsizetype at = findLast(bytes);
    if (at < 0)
        return std::nullopt;
    return lineAround(at);
}

QStringList ChatSnapshot::lines(qsizetype from) const
{
    QStringList out;
    const char *p = bytes_.constData() + from;
    const char *const end = bytes_.constData() + bytes_.size();
    while (p < end) {
        const char *stop = lineEnd(p, end);
        if (!allSpaces(p, stop))
            out.append(fromCp1252(p, stop - p));
        p = nextLineStart(stop, end);
    }
    return out;
}

QStringList chatLines(const QString &rawChat)
{
    return ChatSnapshot(rawChat).lines();
}

bool writeScratchFile(const QString &path, const QString &rawChat)
{
    return ChatSnapshot(rawChat).writeScratchFile(path);
}

} // namespace card
