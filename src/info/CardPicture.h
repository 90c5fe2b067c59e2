// The about window's picture: a lucky horseshoe over the turf, drawn in
// code so that the program carries no image files.
#pragma once

#include <QPixmap>
#include <QSize>

namespace card {

QPixmap cardPicture(QSize size);

} // namespace card
