#include "RunnerDetails.h"

#include "text/TextHelpers.h"

#include <algorithm>

namespace card {

namespace {

qsizetype lastLineWith(const QStringList &lines, const QString &text)
{
    for (qsizetype j = lines.size() - 1; j >= 0; --j) {
        if (lines[j].contains(text))
            return j;
    }
    return -1;
}

qsizetype startLine(const QStringList &runnerLines, int index)
{
    const QString number = trimmedNumberText(index) + u'.';
    qsizetype at = lastLineWith(runnerLines, QStringLiteral("Runner #") + number);
    if (at < 0)
        at = lastLineWith(runnerLines, QStringLiteral("Horse #") + number);
    return std::max<qsizetype>(at, 0);
}

} // namespace

QString runnerDescription(const QStringList &runnerLines, int index)
{
    QString d;
    for (qsizetype j = startLine(runnerLines, index); j < runnerLines.size(); ++j) {
        if (!d.isEmpty())
            d += u' ';
        d += runnerLines[j];
        // "FormGuide:" holds no space, so joining cannot make one: the new
        // line alone decides, and the text is not searched again each time.
        if (runnerLines[j].contains(QLatin1String("FormGuide:")))
            break;
    }
    return d;
}

} // namespace card
