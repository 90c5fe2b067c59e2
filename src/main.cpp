#include "controls/Layout.h"
#include "main_window/CardFolders.h"
#include "main_window/OneCard.h"
#include "main_window/RaceCardApp.h"

#ifdef _WIN32
#include "win/BringForward.h"
#include "win/SafeLibrarySearch.h"
#endif

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // Before anything loads a library by name (Qt's plugins, or the link
    // library's own dependencies). The libraries racecard.exe imports were
    // loaded by Windows already, from the program's folder first.
    card::restrictLibrarySearch();
#endif
    card::prepareApplication();
    QApplication app(argc, argv);
    // "--data-folder PATH" puts the player's files there for this run, in
    // place of the per-user folder: for the checks, which keep their own.
    const card::FolderFacts facts =
        card::systemFolderFacts(card::optionValue(QCoreApplication::arguments(), QStringLiteral("--data-folder")));

    // The lock lives in the per-user folder even in portable mode: one card
    // for each player, wherever its files are.
    const card::OneCardLock lock(facts.perUser);
    if (lock.outcome() == card::OneCardLock::Outcome::AnotherRunning) {
#ifdef _WIN32
        card::bringWindowForward(lock.otherProcess(), QString::fromLatin1(card::mainWindowRow().caption));
#endif
        std::fprintf(stderr, "The race card is running already (process %lld).\n",
                     static_cast<long long>(lock.otherProcess()));
        return 0;
    }
    // DazaRovu.ini and temp.tmp in the folder the card is started from, as
    // players have always found them; the player's own files in theirs.
    return card::runRaceCard(app, card::placeCardFiles(facts));
}
