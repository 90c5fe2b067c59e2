// Photographs the race card during a practice race for the README: the
// runners read, one of them clicked and an each-way bet on it in the list.
//
//   racecard_screenshot <file.png>
//
// The practice knobs are fixed here so that every machine takes the same
// picture; the offscreen platform is the default, so no display is needed.
#include "link/ChatLink.h"
#include "link/LoadedLinkLibrary.h"
#include "main_window/MainWindow.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("WADAPI_PACE", "0");
    qputenv("WADAPI_SEED", "5");
    for (const char *knob : {"WADAPI_CHAT_FILE", "WADAPI_ESP_LOG", "WADAPI_BUSY", "WADAPI_HOST", "WADAPI_LINES",
                             "WADAPI_ECHO"})
        qunsetenv(knob);

    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: racecard_screenshot <file.png>\n");
        return 2;
    }
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The card writes temp.tmp and DazaRovu.ini where it runs.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }

    card::LoadedLinkLibrary link;
    if (!link.available()) {
        std::fprintf(stderr, "%s", qPrintable(link.errorString()));
        return 1;
    }
    card::ChatLink chatLink(link);
    card::MainWindow window(chatLink);
    card::test::WindowDriver card(window);
    if (!card.showActive()) {
        std::fprintf(stderr, "the window never became active\n");
        return 1;
    }
    card.getRunners();
    card.clickSlot(3);
    card.enter("BetAmount", QStringLiteral("150"));
    card.enter("BetType", QStringLiteral("Each Way"));
    card.click("AddBets");
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus(); // no caret in the picture
    QCoreApplication::processEvents();

    const bool saved = window.grab().save(out, "PNG");
    window.close();
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
