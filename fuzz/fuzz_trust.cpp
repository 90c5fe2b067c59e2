// The rule that decides which library files load, with arbitrary paths and
// file facts: the path's form under both rule sets (Windows and the
// others), and the verdict for each way a file comes to the card, where it
// lies (local, removable, network, or a place no one can tell), whether the
// card runs elevated, and a file on disk (its size, date and content from
// the input) remembered as it was, or with a changed size, date or hash,
// or changed on disk after it was remembered. Invariants:
//   - nothing but a fully qualified local path loads without a question: a
//     path that is not fully qualified is refused, whoever handed it; one
//     that loads unasked (not handed at this start) is local, and the card
//     runs with its user's own rights;
//   - a changed identity never loads silently: a remembered file whose
//     size, date or content differs from what was kept is asked about,
//     with exactly what changed;
//   - the verdict does not depend on letter case on Windows: the form of a
//     path is the same with its letters' case changed; no path that starts
//     "\\?\" or "\\.\", nor one rooted without a drive or drive-relative,
//     is fully qualified there.
#include "FuzzSupport.h"

#include "link/LinkTrust.h"
#include "text/Cp1252.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace card;
using fuzz::require;

namespace {

bool separator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool asciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The path with the case of its letters A to Z changed where the mask says:
// the letters Windows compares without case in a drive.
QString caseChanged(const QString &path, std::uint64_t mask)
{
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (asciiLetter(out[i]) && (mask >> (i % 64)) & 1)
            out[i] = QChar(out[i].unicode() ^ 0x20);
    }
    return out;
}

void checkWindowsForm(const QString &path, std::uint64_t mask)
{
    const PathForm form = pathForm(path, PathRules::Windows);
    require(pathForm(caseChanged(path, mask), PathRules::Windows) == form,
            "a path's form on Windows does not depend on letter case", [&] { return fuzz::quoted(path); });
    if (form != PathForm::FullyQualified)
        return;
    const qsizetype n = path.size();
    const bool share = n >= 2 && separator(path[0]) && separator(path[1]);
    const bool drive = n >= 3 && asciiLetter(path[0]) && path[1] == u':' && separator(path[2]);
    require(share || drive, "fully qualified on Windows: a drive with its root, or a share",
            [&] { return fuzz::quoted(path); });
    require(!(share && n >= 3 && (path[2] == u'?' || path[2] == u'.')), "a device path is not fully qualified",
            [&] { return fuzz::quoted(path); });
}

void checkPosixForm(const QString &path)
{
    const bool rooted = path.startsWith(u'/');
    require((pathForm(path, PathRules::Posix) == PathForm::FullyQualified) == rooted,
            "fully qualified elsewhere: from the root", [&] { return fuzz::quoted(path); });
}

QString pathFrom(FuzzedDataProvider &in)
{
    static const QString kStarts[] = {
        QString(), QStringLiteral("C:"), QStringLiteral("c:\\"), QStringLiteral("Z:/"), QStringLiteral("\\\\"),
        QStringLiteral("//"), QStringLiteral("\\\\?\\"), QStringLiteral("\\\\.\\"), QStringLiteral("/"),
        QStringLiteral("\\"), QStringLiteral("\\\\server\\share\\"), QStringLiteral("/proc/self/fd/"),
    };
    const QString start = kStarts[in.ConsumeIntegralInRange<int>(0, std::size(kStarts) - 1)];
    const QByteArray rest = QByteArray::fromStdString(in.ConsumeRandomLengthString(48));
    return start + (in.ConsumeBool() ? fromCp1252(rest) : QString::fromUtf8(rest));
}

struct Judged {
    TrustVerdict verdict;
    Handed handed;
    bool elevated;
    std::optional<Place> place; // nullopt: the facts cannot tell
};

// The rules every verdict keeps, whatever the path.
void checkVerdict(const QString &path, const Judged &j)
{
    const TrustVerdict &v = j.verdict;
    const auto detail = [&] {
        return QStringLiteral("%1 handed %2, verdict %3/%4").arg(QString::fromUtf8(fuzz::quoted(path)))
            .arg(int(j.handed)).arg(int(v.step)).arg(int(v.why));
    };
    const bool qualified = pathForm(path) == PathForm::FullyQualified;
    require((v.step == TrustVerdict::Step::Refuse) == !qualified, "a path not fully qualified is refused", detail);
    if (v.step != TrustVerdict::Step::Load || j.handed == Handed::AtThisStart)
        return;
    require(j.handed != Handed::Offered, "a file only found beside a program is never loaded unasked", detail);
    require(!j.elevated, "elevated, only a file handed at this start loads", detail);
    require(j.place == Place::Local, "only a local file loads unasked", detail);
}

Judged judge(Handed handed, const QString &path, bool elevated, std::optional<Place> place,
             const FileIdentity &remembered)
{
    TrustFacts facts;
    facts.elevated = elevated;
    facts.place = place ? std::function<Place(const QString &)>([p = *place](const QString &) { return p; })
                        : std::function<Place(const QString &)>();
    return {judgeTrust(handed, path, facts, remembered), handed, elevated, place};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    static const QString filePath = fuzz::scratchPath("library.so");
    const Handed kHanded[] = {Handed::AtThisStart, Handed::BesideCard, Handed::Remembered, Handed::Offered};
    const Place kPlaces[] = {Place::Local, Place::Removable, Place::Network};

    while (in.remaining_bytes() > 0) {
        const Handed handed = kHanded[in.ConsumeIntegralInRange(0, 3)];
        const bool elevated = in.ConsumeBool();
        const int placeAt = in.ConsumeIntegralInRange(0, 3);
        const std::optional<Place> place = placeAt < 3 ? std::optional<Place>(kPlaces[placeAt]) : std::nullopt;

        if (in.ConsumeBool()) {
            // An arbitrary path, no file behind it that the input made.
            const QString path = pathFrom(in);
            checkWindowsForm(path, in.ConsumeIntegral<std::uint64_t>());
            checkPosixForm(path);
            FileIdentity remembered;
            if (in.ConsumeBool())
                remembered = {in.ConsumeIntegral<qint64>(), in.ConsumeIntegral<qint64>(),
                              QByteArray::fromStdString(in.ConsumeRandomLengthString(64))};
            const Judged j = judge(handed, path, elevated, place, remembered);
            checkVerdict(path, j);
            continue;
        }

        // A file on disk, remembered as it was or not.
        {
            QFile file(filePath);
            require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the library file can be written");
            file.write(QByteArray::fromStdString(in.ConsumeRandomLengthString(256)));
        }
        FileIdentity remembered = identityOf(filePath);
        require(!remembered.isNull(), "a file just written has an identity");
        if (in.ConsumeBool())
            remembered.size += in.ConsumeIntegralInRange<qint64>(1, 1 << 20);
        if (in.ConsumeBool())
            remembered.modifiedMs -= in.ConsumeIntegralInRange<qint64>(1, qint64(1) << 40);
        if (in.ConsumeBool())
            remembered.sha256[in.ConsumeIntegralInRange<int>(0, 63)] ^= 1;
        if (in.ConsumeBool()) {
            // Changed on disk after it was remembered.
            QFile file(filePath);
            require(file.open(QIODevice::Append), "the library file can be changed");
            file.write("x");
        }
        const FileIdentity now = identityOf(filePath);
        const int changed = (now.size != remembered.size ? SizeChanged : 0)
            | (now.modifiedMs != remembered.modifiedMs ? ModifiedChanged : 0)
            | (now.sha256 != remembered.sha256 ? ContentChanged : 0);
        const Judged j = judge(handed, filePath, elevated, place, remembered);
        checkVerdict(filePath, j);
        if (handed == Handed::Remembered && changed) {
            require(j.verdict.step != TrustVerdict::Step::Load, "a changed identity never loads silently");
            if (!elevated && place == Place::Local)
                require(j.verdict.why == TrustVerdict::Why::Changed && j.verdict.changes == changed,
                        "a changed file is asked about with what changed",
                        [&] { return QStringLiteral("%1 against %2").arg(j.verdict.changes).arg(changed); });
        }
        if (handed == Handed::Remembered && !changed && !elevated && place == Place::Local)
            require(j.verdict.step == TrustVerdict::Step::Load, "a local file as it was remembered loads");
    }
    return 0;
}
