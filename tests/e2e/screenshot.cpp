// Photographs the race card during a practice race for the README: the
// runners read, one of them clicked and an each-way bet on it in the list.
//
//   racecard_screenshot <file.png>
//
// The practice knobs are fixed here so that every machine takes the same
// picture; the offscreen platform is the default, so no display is needed.
#include "link/LoadedLinkLibrary.h"
#include "support/PracticeEnvironment.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const card::test::PracticeEnvironment knobs{{"WADAPI_PACE", "0"}, {"WADAPI_SEED", "5"}};

    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: racecard_screenshot <file.png>\n");
        return 2;
    }
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // For the temp.tmp and DazaRovu.ini the card writes.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }

    auto link = std::make_unique<card::LoadedLinkLibrary>();
    if (!link->available()) {
        std::fprintf(stderr, "%s", qPrintable(link->errorString()));
        return 1;
    }
    card::test::WindowFixture fixture(scratch.path(), std::move(link));
    const card::test::WindowDriver &card = fixture.driver();
    if (!fixture.showActive()) {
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

    const bool saved = fixture.window().grab().save(out, "PNG");
    fixture.window().close();
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
