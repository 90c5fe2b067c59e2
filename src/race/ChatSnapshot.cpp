#include "ChatSnapshot.h"

#include "text/Cp1252.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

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

// Replaces the file at path by the one at from, in one step: a link
// planted at path is replaced, never followed.
bool replaceFile(const QString &from, const QString &path)
{
#ifdef Q_OS_WIN
    // Windows' rename() refuses an existing target; MoveFileEx replaces it.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(path);
    return MoveFileExW(reinterpret_cast<const wchar_t *>(source.utf16()),
                       reinterpret_cast<const wchar_t *>(target.utf16()), MOVEFILE_REPLACE_EXISTING);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(path).constData()) == 0;
#endif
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

ChatSnapshot::ChatSnapshot(const QByteArray &chat)
    : bytes_(chat)
{
}

bool ChatSnapshot::writeScratchFile(const QString &path) const
{
    // Written beside the old file and renamed over it, so that a crash
    // leaves either the old file or the new one whole. Nothing reads the
    // file back, so it is not forced to disk: QSaveFile would wait for that
    // on every click. The side file is made afresh (NewOnly), so a link
    // planted at its name is never followed, and it is closed for good
    // before the rename, which Windows needs (a QTemporaryFile stays open).
    const QString side = path + QStringLiteral(".new");
    QFile::remove(side);
    QFile file(side);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    bool whole = file.write(bytes_) == bytes_.size() && file.write("\r\n", 2) == 2;
    file.close();
    whole = whole && file.error() == QFile::NoError;
    if (whole && replaceFile(side, path))
        return true;
    QFile::remove(side);
    return false;
}

qsizetype ChatSnapshot::findLast(const QByteArray &needle, qsizetype limit) const
{
    const char *const bytes = bytes_.constData();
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
    const char *const end = bytes + bytes_.size();
    qsizetype begin = bytes_.lastIndexOf(kCR, at) + 1;
    if (begin > 0 && bytes[begin] == kLF)
        ++begin;
    const char *const stop = lineEnd(bytes + at, end);
    return {fromCp1252(bytes + begin, stop - (bytes + begin)), begin, nextLineStart(stop, end) - bytes};
}

std::optional<ChatSnapshot::Found> ChatSnapshot::lastLineContaining(const QString &needle, qsizetype before) const
{
    const QByteArray bytes = toCp1252(needle);
    if (fitsNoLine(needle, bytes))
        return std::nullopt;
    const qsizetype at = findLast(bytes, before < 0 ? bytes_.size() : std::min<qsizetype>(before, bytes_.size()));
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

std::optional<qsizetype> ChatSnapshot::after(qsizetype from, const QStringList &expected) const
{
    const char *p = bytes_.constData() + from;
    const char *const end = bytes_.constData() + bytes_.size();
    for (const QString &line : expected) {
        for (;;) {
            if (p >= end)
                return std::nullopt;
            const char *const stop = lineEnd(p, end);
            const char *const here = p;
            p = nextLineStart(stop, end);
            if (allSpaces(here, stop))
                continue; // a blank line is no chat line
            if (fromCp1252(here, stop - here) != line)
                return std::nullopt;
            break;
        }
    }
    return p - bytes_.constData();
}

} // namespace card
