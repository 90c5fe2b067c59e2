// Any bytes as RaceCard.ini through the preferences reader, and the file
// written back over them. Invariants:
//   - the reader either gives values that a write and a read give back
//     unchanged, or the defaults: what it gives, written into a fresh file
//     and into the file it came from (which keeps every line the card does
//     not know), reads back the same;
//   - it never gives a library path the trust policy would refuse: the
//     path it gives is empty or fully qualified;
//   - a library's identity is taken whole or not at all;
//   - any one value of the file, set again as it was read, reads back the
//     same, and any text escaped as the file holds it reads back as itself.
#include "FuzzSupport.h"

#include "link/LinkTrust.h"
#include "main_window/IniText.h"
#include "main_window/Preferences.h"
#include "main_window/Settings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace card;
using fuzz::require;

namespace {

bool same(const Preferences &a, const Preferences &b)
{
    return a.followListing == b.followListing && a.linkLibrary == b.linkLibrary
        && a.linkLibraryIdentity.size == b.linkLibraryIdentity.size
        && a.linkLibraryIdentity.modifiedMs == b.linkLibraryIdentity.modifiedMs
        && a.linkLibraryIdentity.sha256 == b.linkLibraryIdentity.sha256;
}

QString shown(const Preferences &p)
{
    return QStringLiteral("follow %1, library %2, size %3, modified %4, sha %5")
        .arg(p.followListing)
        .arg(QString::fromUtf8(fuzz::quoted(p.linkLibrary)))
        .arg(p.linkLibraryIdentity.size)
        .arg(p.linkLibraryIdentity.modifiedMs)
        .arg(QString::fromLatin1(p.linkLibraryIdentity.sha256));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    require(file.write(bytes) == bytes.size(), "the input file takes the bytes");
}

void writeAll(const QString &path, const Preferences &p)
{
    require(writeFollowListing(path, p.followListing), "the following choice can be written");
    require(writeLinkLibrary(path, p.linkLibrary, p.linkLibraryIdentity), "the library can be written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = fuzz::scratchPath("RaceCard.ini");
    static const QString fresh = fuzz::scratchPath("fresh.ini");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(path, bytes);

    const Preferences read = readPreferences(path);
    const Preferences defaults;
    require(read.linkLibrary.isEmpty() || pathForm(read.linkLibrary) == PathForm::FullyQualified,
            "no library path the trust policy would refuse", [&] { return shown(read); });
    const FileIdentity &id = read.linkLibraryIdentity;
    require(id.isNull() ? (id.size == -1 && id.modifiedMs == 0) : id.sha256.size() == 64,
            "an identity is whole or none", [&] { return shown(read); });

    if (!same(read, defaults)) {
        QFile::remove(fresh);
        writeAll(fresh, read);
        require(same(readPreferences(fresh), read), "what was read, written afresh, reads back the same",
                [&] { return shown(read) + " came back as " + shown(readPreferences(fresh)); });
    }
    // Written over the file it came from, keeping what the card does not know.
    if (size <= std::size_t(kMaxSettingsFileBytes)) {
        writeAll(path, read);
        const Preferences again = readPreferences(path);
        require(same(again, read), "what was read, written back, reads back the same",
                [&] { return shown(read) + " came back as " + shown(again); });
    }

    // One value of the text as it stands, set again as it was read.
    const IniText text(bytes);
    FuzzedDataProvider in(data, size);
    const QString section = QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(12)));
    const QString key = QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(12)));
    for (const auto &[sectionRead, keyRead] : {std::pair{QStringLiteral("Link"), QStringLiteral("Library")}, std::pair{section, key}}) {
        const QString &s = sectionRead;
        const QString &k = keyRead;
        if (const std::optional<QString> value = text.value(s, k)) {
            IniText copy(bytes);
            copy.setValue(s, k, *value);
            require(IniText(copy.bytes()).value(s, k) == value, "a value set as it was read reads back the same",
                    [&] { return s + u'/' + k + u'=' + *value; });
        }
    }
    const QString anyText = QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(64)));
    require(iniUnescapedText(iniEscapedText(anyText)) == anyText, "escaped text reads back as itself",
            [&] { return fuzz::quoted(anyText); });
    return 0;
}
