// The program's start-up and event loop, shared by main() and the start-up
// benchmark so that both run exactly the same code.
#pragma once

#include <functional>

class QApplication;
class QDir;
class QWidget;

namespace card {

struct CardFiles;

// Settings that must be made before the QApplication exists: the windows
// scale with the display's DPI, by its exact factor (150 % draws the card
// half as large again, not twice), as Qt 6 always does; and the names that
// make the per-user data folder Corvenna/Race Card.
void prepareApplication();

// Finds and loads the link library (LinkLibrarySearch.h gives the order;
// "--link-library PATH" names one for this run alone), makes the chat link
// over it, opens the main window, asks the player about the library where
// the search needs it, tells the player at once of a folder it cannot
// write, and runs until the window closes. The files live where files
// says (CardFolders.h). beforeShow, when given, sees the main window just
// before it shows.
int runRaceCard(QApplication &app, const CardFiles &files, const std::function<void(QWidget &)> &beforeShow = {});
// As above, with every file in one folder.
int runRaceCard(QApplication &app, const QDir &folder, const std::function<void(QWidget &)> &beforeShow = {});

} // namespace card
