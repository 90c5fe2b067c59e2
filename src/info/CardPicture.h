// The about window's picture and the windows' icon: a lucky horseshoe, drawn
// in code rather than read from image files. The Windows executable's icon,
// src/win/racecard.ico, is a rendering of this drawing kept in git
// (scripts/windows-package/windows-icon.sh redraws it), since the cross-build
// cannot run this code.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace card {

// The horseshoe over the turf, for the about window.
QPixmap cardPicture(QSize size);

// The icon at one size: the horseshoe on a square of turf, size pixels
// each way, transparent in the rounded corners. The one drawing of the
// icon, for the windows and for an icon file.
QImage cardIconImage(int size);

// The sizes cardIcon() holds.
inline constexpr int kCardIconSizes[] = {16, 32, 48, 256};

// The icon of the main, help and about windows. It answers as an icon made
// of cardIconImage() at each of kCardIconSizes would, but draws a size only
// when something first asks for its pixels: a window manager asks for one
// or two sizes when the window is created, and the first paint needs none.
// Each size is drawn once for all the icons alive at the time.
QIcon cardIcon();

} // namespace card
