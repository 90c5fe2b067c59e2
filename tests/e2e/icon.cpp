// Draws the window icon at each of its sizes as PNG files, for
// scripts/windows-package/windows-icon.sh to pack into the Windows
// executable's icon, so the file Explorer shows is the very drawing the
// windows carry.
//
//   racecard_icon <folder>
#include "info/CardPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: racecard_icon <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const int size : card::kCardIconSizes) {
        const QString file = folder.filePath(QStringLiteral("icon-%1.png").arg(size));
        if (!card::cardIconImage(size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
