// The program's start-up and event loop, shared by main() and the start-up
// benchmark so that both run exactly the same code.
#pragma once

#include <functional>

class QApplication;
class QDir;
class QWidget;

namespace card {

// Settings that must be made before the QApplication exists: the windows
// scale with the display's DPI, by its exact factor (150 % draws the card
// half as large again, not twice), as Qt 6 always does.
void prepareApplication();

// Finds and loads the link library (LinkLibrarySearch.h gives the order;
// "--link-library PATH" names one for this run alone), makes the chat link
// over it, opens the main window, asks the player about the library where
// the search needs it, and runs until the window closes. The settings file and the scratch file
// live in workFolder: for players, the folder the card was started in.
// beforeShow, when given, sees the main window just before it shows.
int runRaceCard(QApplication &app, const QDir &workFolder, const std::function<void(QWidget &)> &beforeShow = {});

} // namespace card
