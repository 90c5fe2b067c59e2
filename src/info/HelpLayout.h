// The help window and the about window as layout tables, in twips, built
// by the same factory as the main window.
#pragma once

#include "controls/Layout.h"

#include <span>

namespace card {

const WindowSpec &helpWindowSpec();
std::span<const ControlSpec> helpWindowControls();

const WindowSpec &aboutWindowSpec();
std::span<const ControlSpec> aboutWindowControls();

} // namespace card
