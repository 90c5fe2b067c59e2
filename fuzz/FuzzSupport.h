// Shared by the fuzz targets: a check that stops the run with the values
// that broke it, so libFuzzer keeps the input as a crash.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <concepts>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray quoted(const QString &text)
{
    QByteArray out = text.toUtf8();
    if (out.size() > 300)
        out = out.left(300) + "...";
    return '\'' + out + '\'';
}

[[noreturn]] inline void fail(const char *property, const QString &detail)
{
    std::fprintf(stderr, "\n*** property broken: %s\n", property);
    if (!detail.isEmpty())
        std::fprintf(stderr, "*** %s\n", detail.toUtf8().constData());
    std::abort();
}

// Stops the run when a property does not hold. A plain assert would vanish
// from a release build; this never does.
inline void require(bool holds, const char *property, const QString &detail = QString())
{
    if (!holds)
        fail(property, detail);
}

// The same with the detail as a function that writes it, called only when
// the property is broken: the checks pass millions of times, and text built
// for each of them costs more than the code under test.
template <std::invocable Detail>
void require(bool holds, const char *property, Detail &&detail)
{
    if (!holds)
        fail(property, detail());
}

// One private folder per fuzzer process for the files the code writes, in
// memory where the system has such a place: the atomic replace syncs to
// disk, and on a disk that would be most of the time of a run.
inline const QTemporaryDir &scratchDir()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static const QTemporaryDir dir(base + QStringLiteral("/racecard-fuzz-XXXXXX"));
    require(dir.isValid(), "a temporary folder can be made");
    return dir;
}

inline QString scratchPath(const char *name)
{
    return scratchDir().filePath(QString::fromLatin1(name));
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fuzz
