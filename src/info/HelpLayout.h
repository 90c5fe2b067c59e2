// The help window and the about window as layout tables, in twips, built
// by the same factory as the main window.
#pragma once

#include "controls/Layout.h"

#include <span>

namespace card {

const WindowRow &helpWindowRow();
std::span<const ControlRow> helpWindowControls();

const WindowRow &aboutWindowRow();
std::span<const ControlRow> aboutWindowControls();

} // namespace card
