// The program's start-up and event loop, shared by main() and the start-up
// benchmark so that both run exactly the same code.
#pragma once

#include <functional>

class QApplication;
class QWidget;

namespace card {

// Loads the link library, opens the main window and runs until it closes.
// beforeShow, when given, sees the main window just before it shows.
int runRaceCard(QApplication &app, const std::function<void(QWidget &)> &beforeShow = {});

} // namespace card
