// The layout tables: each window and each of its controls is a row, placed
// in twips (1/1440 inch, 15 to a pixel at 96 dpi), the unit the race card's
// measurements were taken in. This file holds the row types and the main
// window's table; the help and about windows' tables are in
// info/HelpLayout.h. The control factory makes the windows and their
// controls from the rows; only the notices and the send's progress window
// are Qt's own dialogs, outside the tables.
#pragma once

#include "game/RunnerSlots.h"

#include <cstdint>
#include <span>

namespace card {

// The main window's caption: the help window's maker notice quotes it, and
// players' tools and the checks from outside find the window by it.
inline constexpr char kCardCaption[] = "Corvenna Race Card V.4";

inline constexpr int kTwipsPerPixel = 15;
constexpr int toPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
constexpr int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Colour as 0xRRGGBB; kSystemColour leaves the toolkit's own.
inline constexpr std::uint32_t kSystemColour = 0xFF000000u;

enum class ControlKind { Label, TextField, MultiLineText, ComboBox, Button, CheckBox, ListBox, Picture };

enum ControlFlag : unsigned {
    NoFlags = 0,
    Border = 1u << 0,
    Centred = 1u << 1,
    RightAligned = 1u << 2,
    Wraps = 1u << 3,
    Hidden = 1u << 4,
    VerticalScroll = 1u << 5,
    Transparent = 1u << 6, // a label whose colour shows only once made opaque
    Pressable = 1u << 7,   // a label pressed like a button (ButtonLabel)
    OnFirstUse = 1u << 8,  // made when first needed, not with its window
};

struct FontRow {
    const char *family;
    double points;
    bool bold;
};

inline constexpr FontRow kSansBold{"MS Sans Serif", 8.25, true};
inline constexpr FontRow kSans{"MS Sans Serif", 8.25, false};
inline constexpr FontRow kSansLargeBold{"MS Sans Serif", 9.75, true};
inline constexpr FontRow kSerif{"MS Serif", 8.25, false};

struct ControlRow {
    const char *name; // objectName; arrays as "Runner(3)"
    ControlKind kind;
    const char *text;
    int left, top, width, height;
    std::uint32_t background = kSystemColour;
    std::uint32_t foreground = kSystemColour;
    const FontRow *font = nullptr; // nullptr: the window's font
    unsigned flags = NoFlags;
};

struct WindowRow {
    const char *name;
    const char *caption;
    int width, height; // inside (client) area
    std::uint32_t background;
    FontRow font;
};

// The row named name; it must exist.
const ControlRow &controlRow(std::span<const ControlRow> rows, const char *name);

// "Runner(0)" (the header) to "Runner(20)": the runner slots of
// game/RunnerSlots.h.
const char *runnerSlotName(int index);

// The main window and its controls: the runner slots, the rest, and the
// rules field, which is hidden and made on first use.
const WindowRow &mainWindowRow();
std::span<const ControlRow> mainWindowControls();

// Where the main window stands before the settings file says otherwise.
inline constexpr int kDesignLeft = 6180;
inline constexpr int kDesignTop = 3795;

} // namespace card
