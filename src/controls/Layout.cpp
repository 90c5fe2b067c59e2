/*
 * Builds the main window's table at compile time and answers lookups in it. The runner slots are
 * computed from the column and row rules of game/RunnerSlots.h, the other controls are written out
 * by hand, and joinAll() puts header, slots and the rest into one array in that order. The
 * accessors hand out references and spans into this constant data, so callers may keep them for
 * the whole run and nothing is allocated or freed.
 */
#include "Layout.h"

#include "ControlNames.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace card {

namespace {

// Plain colours keep the top byte zero. kSystemColour sets it, so even black, 0x000000 on the bet
// type caption, stays distinct from "leave the toolkit's own".
constexpr std::uint32_t kPaleGreen = 0xC0FFC0;
constexpr std::uint32_t kPink = 0xFFC0FF;
constexpr std::uint32_t kCyan = 0xC0FFFF;
constexpr std::uint32_t kCream = 0xFFFFC0;
constexpr std::uint32_t kPeach = 0xFFE0C0;
constexpr std::uint32_t kDarkRed = 0xC00000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Indexed by runner number, with the header at 0. Raising kRunnerCount without adding names here
// still compiles but leaves null pointers at the end.
constexpr const char *kRunnerNames[kRunnerCount + 1] = {
    "Runner(0)",  "Runner(1)",  "Runner(2)",  "Runner(3)",  "Runner(4)",  "Runner(5)",  "Runner(6)",
    "Runner(7)",  "Runner(8)",  "Runner(9)",  "Runner(10)", "Runner(11)", "Runner(12)", "Runner(13)",
    "Runner(14)", "Runner(15)", "Runner(16)", "Runner(17)", "Runner(18)", "Runner(19)", "Runner(20)",
};

// Rows start at 240 twips and step by 180, so neighbouring slots overlap by
// 20 twips, as they always have.
constexpr ControlRow runnerSlot(int r)
{
    const bool leftColumn = runnerColumn(r) == 0;
    const bool odd = r % 2 == 1;
    // Gives a chequered pattern: runner 1 (left, odd) is pink and 2 (left, even) cyan, while 11
    // (right, odd) is cyan and 12 pink. It relies on an even column length, which gives both
    // runners of a row the same parity.
    const std::uint32_t colour = leftColumn == odd ? kPink : kCyan;
    // Runner 13 is in column 1, row 2, so it lands at left 1900, top 180 * 2 + 240 = 600.
    return {kRunnerNames[r], ControlKind::Label, "",
            leftColumn ? 0 : 1900, 180 * runnerRow(r) + 240,
            leftColumn ? 1900 : 1905, 200, colour, kSystemColour, &kSerif, Transparent | Pressable};
}

template <std::size_t... R>
constexpr auto runnerSlots(std::index_sequence<R...>)
{
    // The indices run from 0 and runners from 1, hence the + 1; slot 0 is left to kRunnerHeader.
    return std::array<ControlRow, sizeof...(R)>{runnerSlot(int(R) + 1)...};
}

constexpr std::array<ControlRow, kRunnerCount> kSlots = runnerSlots(std::make_index_sequence<kRunnerCount>());

constexpr ControlRow kRunnerHeader{"Runner(0)", ControlKind::Label, "Runners", 0, 0, 3795, 195,
                                   kPaleGreen, kSystemColour, &kSansLargeBold, Centred};

// Named by what each control is; ControlNames.h gives the objectName.
using namespace controlName;

// Members left off the end of a row take ControlRow's defaults, so kRunnerField has the window's
// font and no flags. Some neighbours overlap on purpose of layout: the total caption ends at 30 +
// 1335 = 1365 and its figure starts at 1350, one pixel earlier.
constexpr ControlRow kOthers[] = {
    {kShownRunner, ControlKind::Label, "", 30, 2100, 3735, 255, kCream, kSystemColour, nullptr, Border | Centred},
    {kRunnerDetails, ControlKind::Label, "", 30, 2340, 3735, 1545, kCream, kSystemColour, &kSans, Border | Wraps},
    {kBetTypeCaption, ControlKind::Label, "Bet Type", 1575, 3930, 1020, 300, 0x00FFFF, 0x000000, nullptr,
     Border | Centred},
    {kAmountCaption, ControlKind::Label, " Amount", 30, 3930, 835, 300, kPeach, kDarkRed, nullptr, Border | Pressable},
    {kRunnerCaption, ControlKind::Label, "Runner", 855, 3930, 759, 300, kPeach, kDarkRed, nullptr, Border | Centred},
    {kAmountField, ControlKind::TextField, "", 30, 4155, 835, 300, kWhite, kDarkRed, nullptr, RightAligned},
    {kRunnerField, ControlKind::TextField, "", 855, 4155, 759, 300, kPeach, kDarkRed},
    {kBetTypeField, ControlKind::ComboBox, "Win", 1575, 4185, 1335, 315, kPeach, kDarkRed},
    {kAddButton, ControlKind::Button, "Add", 2940, 4140, 810, 315, kSystemColour, kSystemColour, &kSans},
    {kBetList, ControlKind::ListBox, "", 30, 4440, 2865, 1005, kPeach, 0xFF0000},
    {kDeleteButton, ControlKind::Button, "Delete", 2940, 4560, 810, 315, kSystemColour, kSystemColour, &kSans},
    {kClearButton, ControlKind::Button, "Clear", 2940, 4980, 810, 315, kSystemColour, kSystemColour, &kSans},
    {kSendButton, ControlKind::Button, "Send", 2940, 5400, 810, 315, kSystemColour, kSystemColour, &kSans},
    {kTotalCaption, ControlKind::Label, " Total Bet", 30, 5430, 1335, 300, kPeach, kDarkRed, &kSansLargeBold, Border},
    {kTotalFigure, ControlKind::Label, "0", 1350, 5430, 1545, 300, kPeach, kDarkRed, &kSansLargeBold, Border | Centred},
    {kHostCaption, ControlKind::Label, "Name of Bookie", 30, 5730, 2595, 225, kPaleGreen, 0x0000FF, nullptr, Centred},
    {kFollowBox, ControlKind::CheckBox, "Follow", 2655, 5715, 1080, 225, kPaleGreen, kSystemColour, &kSans},
    {kHostField, ControlKind::TextField, "", 30, 5940, 3705, 285, kWhite},
    {kGetRunnersButton, ControlKind::Button, "Get Runners", 30, 6270, 1080, 300, kSystemColour, kSystemColour, &kSans},
    {kHelpButton, ControlKind::Button, "Help", 1170, 6270, 700, 300, kSystemColour, kSystemColour, &kSans},
    {kRulesButton, ControlKind::Button, "Rules", 1935, 6270, 700, 300, kSystemColour, kSystemColour, &kSans},
    {kOnTopBox, ControlKind::CheckBox, "On Top", 2700, 6300, 975, 255, kPaleGreen, kSystemColour, &kSans},
    // The rules panel is made on the first "Rules" click, which brings it in
    // from outside the window: a start-up need not pay for a text editor.
    {kRulesText, ControlKind::MultiLineText, "Text1", 9540, 0, 3800, 6630, kSystemColour, kSystemColour, nullptr,
     Hidden | VerticalScroll | Wraps | OnFirstUse},
};

// Must match what joinAll() writes: too small and the constant evaluation fails to compile, too
// large and the table ends in rows with a null name.
constexpr std::size_t kCount = 1 + kSlots.size() + std::size(kOthers);

constexpr std::array<ControlRow, kCount> joinAll()
{
    std::array<ControlRow, kCount> all{};
    std::size_t i = 0;
    all[i++] = kRunnerHeader;
    for (const ControlRow &c : kSlots)
        all[i++] = c;
    for (const ControlRow &c : kOthers)
        all[i++] = c;
    return all;
}

constexpr std::array<ControlRow, kCount> kMainControls = joinAll();

// The inside measures 3750 / 15 = 250 by 6615 / 15 = 441 pixels. Its bold font is what rows with a
// null font get.
constexpr WindowRow kMainWindowRow{kMainWindow, kCardCaption, 3750, 6615, kPaleGreen, kSansBold};

} // namespace

const ControlRow &controlRow(std::span<const ControlRow> rows, const char *name)
{
    for (const ControlRow &row : rows) {
        // Compares characters, not pointers, since equal names may be stored at different
        // addresses. The first match wins, so a name must be unique within its table.
        if (std::string_view(row.name) == name)
            return row;
    }
    std::abort(); // a name missing from the table is a fault in the program
}

// The index is not checked: it must be 0 to kRunnerCount.
const char *runnerSlotName(int index) { return kRunnerNames[index]; }
const WindowRow &mainWindowRow() { return kMainWindowRow; }
std::span<const ControlRow> mainWindowControls() { return kMainControls; }

} // namespace card
