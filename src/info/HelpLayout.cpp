/*
 * Describes the help and about windows as constant tables, and hands out for each a window row and
 * a span of control rows. No widget is made here: applyWindowRow() takes size, colour and font
 * from the window row, and createControls() turns the control rows into child widgets. Table order
 * is creation order, so it decides which of two overlapping controls lies on top and the order in
 * which Tab reaches them. Rows hold bare pointers to their texts and fonts, so whatever they point
 * to has to last as long as the program.
 */
#include "HelpLayout.h"

#include "Maker.h"
#include "controls/ControlNames.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace card {

namespace {

using namespace controlName;

// Joins string literals at compile time, so that table rows can quote the
// card's caption and the maker's address that are each kept in one place.
template <std::size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> joined(const char (&...parts)[N])
{
    // Each N counts its literal's closing null; the size drops all of those and adds one back.
    // joined("ab", "\n") has N of 3 and 2, so 5 - 2 + 1 = 4 chars: a, b, newline, null. The braces
    // zero the array, and the loops stop one short of its end, so the last zero is the terminator
    // that readers of a const char * need.
    std::array<char, (N + ...) - sizeof...(N) + 1> out{};
    std::size_t at = 0;
    // parts and N expand in step, one view for each argument in call order. The length N - 1
    // leaves out the closing null, which would otherwise land in the middle of the joined text and
    // cut it short.
    for (const std::string_view part : {std::string_view(parts, N - 1)...}) {
        for (const char c : part)
            out[at++] = c;
    }
    return out;
}

// 0xRRGGBB with the top byte zero, so none of these colours can equal kSystemColour, which would
// leave the palette alone.
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kPaleYellow = 0xFFFF80;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlue = 0x0000FF;

// A named constant rather than a joined() call inside the row: the row keeps only data(), which
// would dangle once a temporary array was gone.
constexpr auto kMakerNotice = joined(kCardCaption, "\n", kMakerAddress);
// No line break before the address: the label wraps the text to its width, and the space ending
// the literal keeps the address a separate word.
constexpr auto kDemoNotice = joined("A Demo Version of the Horse Racing host software that compliments this "
                                    "race card program is available from Corvenna's website at ",
                                    kMakerAddress);

// The steps overlap their neighbours in the table; each text is kept short
// enough to end before the next step begins.
constexpr ControlRow kHelpControls[] = {
    {"Label2", ControlKind::Label, "Welcome to the Race Track", 60, 0, 7875, 255, kSystemColour, kSystemColour,
     &kSansLargeBold, Centred},
    {"Label1(0)", ControlKind::Label,
     "1. Type the host's name into \"Name of Bookie\" exactly as the host spells it, capital letters "
     "included. If the box is empty, \"Get Runners\" finds the name. A name there stays: the card asks "
     "before taking another host.",
     0, 240, 8000, 615, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(1)", ControlKind::Label,
     "2. While the host is listing the runners, click \"Get Runners\". With \"Follow\" ticked it reads on by "
     "itself until the host is ready; otherwise click it several times during the listing.",
     0, 660, 7995, 615, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(2)", ControlKind::Label,
     "3. Click a runner's name to read about it. Its form guide is a row of numbers, one for each race it "
     "has run, the first race on the left and the most recent on the right: 1 means it won, 2 it came "
     "second, 3 it came third and 0 it finished outside the first three. So 2013 means second, then "
     "unplaced, then a win, then third last time out. Form is only a guide: a good horse can lose and a "
     "poor one can win.",
     0, 1080, 7995, 1215, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(3)", ControlKind::Label,
     "4. To bet, enter the amount, the runner's number and the bet type, then click \"Add\". Win: the "
     "runner must come first. Place: it must come first, second or third in a horse race, or first or "
     "second in a greyhound race. Each Way is a Win bet and a Place bet together, so it costs twice the amount; "
     "the list shows it as two bets. \"Send\" ESPs each bet to the host once and notes it in RaceCardBets.txt.",
     0, 2100, 7995, 975, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(5)", ControlKind::Label,
     "5. Clicking a runner also puts its number in the betting box. Type the amount, or click the word "
     "\"Amount\": the left mouse button adds 10T, the right 50T, the middle 100T (or Shift+Tab to it from "
     "the amount and press Space, Shift+Space or Ctrl+Space). \"Delete\" removes the bet clicked. "
     "\"Total Bet\" sums the listed stakes; you owe the host what you sent.",
     0, 3060, 7995, 975, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(4)", ControlKind::Label,
     "6. Winnings are paid at the starting price: the odds when betting closes, set by the money bet on "
     "each runner and announced by the host. A Win bet pays the full odds plus your stake back. A Place "
     "bet pays a quarter of the odds plus your stake back, even when your runner wins.",
     0, 3840, 7995, 1095, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(7)", ControlKind::Label,
     "Sample bet: 100T to win at 8:1 pays you 900T (800T winnings plus your 100T back).",
     0, 4620, 7995, 495, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(8)", ControlKind::Label,
     "Sample bet: 100T to place at 8:1 pays you 300T (a quarter of 800T is 200T, plus your 100T back).",
     0, 5040, 7995, 495, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(9)", ControlKind::Label,
     "Sample bet: 100T each way (200T in all) at 8:1 pays you 1200T if it wins, or 300T if it is placed "
     "but does not win.",
     0, 5460, 7995, 495, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label1(6)", ControlKind::Label,
     "Note: the game follows Irish and British racing and betting, which may differ from what you know. "
     "Your record of bets and your choices are kept in the card's folder: About opens it.",
     0, 5940, 7995, 375, kSystemColour, kSystemColour, &kSerif, Wraps},
    {"Label11", ControlKind::Label, kMakerNotice.data(), 0, 6360, 4215, 435, kWhite, kSystemColour, &kSerif,
     Centred},
    {kHelpAboutButton, ControlKind::Button, "About", 4260, 6360, 1215, 375},
    {kHelpOkButton, ControlKind::Button, "OK", 5700, 6360, 1275, 375, kPaleYellow},
};

// 8040 by 6780 twips is 536 by 452 pixels. Labels whose background is kSystemColour are not
// filled, so this yellow shows behind them. Rows without a font take this one: 8.25 points become
// 11 pixels.
constexpr WindowRow kHelpWindow{"CardHelp", "Corvenna Horse Racing Help", 8040, 6780, kYellow, kSansBold};

// Names such as "Label1" and "Command1" recur in other windows' tables, so a lookup has to start
// from the about window. A Picture row becomes a label of 89 by 122 pixels; a row has no field for
// an image. The texts beside it stop at 4155, short of its left edge at 4200. The & in the folder
// button's caption makes F its Alt shortcut.
constexpr ControlRow kAboutControls[] = {
    {"Label1", ControlKind::Label, "Version Information", 0, 0, 4155, 255},
    {"Label2", ControlKind::Label, "Version 1.0: The original race card program.", 0, 240, 4155, 255,
     kSystemColour, kSystemColour, nullptr, Wraps},
    {"Label3", ControlKind::Label,
     "Version 1.1: Added ESP delay control for the small number of users with ESP difficulties. Changed "
     "some colours for improved readability.",
     0, 480, 4155, 795, kSystemColour, kSystemColour, nullptr, Wraps},
    {"Label4", ControlKind::Label,
     "Version 1.11: Minor update to correct problem of unwanted accidental resending of bets. Added this "
     "\"About\" feature.",
     0, 1140, 4155, 675, kSystemColour, kSystemColour, nullptr, Wraps},
    {"Label6", ControlKind::Label, "Version 1.2 :Minor update changing UID information.", 0, 1740, 5535, 375,
     kSystemColour, kSystemColour, nullptr, Wraps},
    {"Label7", ControlKind::Label, "Version 2.0 : Updated for use in WorldsAway 2", 0, 1980, 5595, 375,
     kSystemColour, kSystemColour, nullptr, Wraps},
    {"Label8", ControlKind::Label, "Version 3.0 : 32 bit version.", 0, 2220, 4155, 555, kSystemColour,
     kSystemColour, nullptr, Wraps},
    {"Label9", ControlKind::Label, "Version 4.0 : Added support for greyhound racing.", 0, 2460, 5535, 315,
     kSystemColour, kSystemColour, nullptr, Wraps},
    {"Label5", ControlKind::Label, kDemoNotice.data(), 0, 2760, 5595, 705, kSystemColour, kBlue, nullptr, Wraps},
    {kAboutPicture, ControlKind::Picture, "", 4200, 0, 1335, 1830},
    {kAboutFolderButton, ControlKind::Button, "Open the card's &folder", 0, 3480, 2730, 435},
    {kAboutOkButton, ControlKind::Button, "OK", 2805, 3480, 2730, 435},
};

// 374 by 263 pixels. The buttons end at 3480 + 435 = 3915 twips, 2 pixels above the bottom edge;
// Qt clips a child at its parent's edge, so rows added lower down need a greater height here.
constexpr WindowRow kAboutWindow{"AboutCard", "About This Software", 5610, 3945, kSystemColour, kSansBold};

} // namespace

const WindowRow &helpWindowRow() { return kHelpWindow; }
// The span takes its length from the array, so a new row needs no count changed.
std::span<const ControlRow> helpWindowControls() { return kHelpControls; }

const WindowRow &aboutWindowRow() { return kAboutWindow; }
// No row here is Hidden or OnFirstUse, so createControls() makes and shows the whole table at
// once.
std::span<const ControlRow> aboutWindowControls() { return kAboutControls; }

} // namespace card
