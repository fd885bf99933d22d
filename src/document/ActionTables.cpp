/*
 * Turns a binding's action index into the name and description that one edition gives it. Each
 * edition has a fixed array of names and one of equal length for descriptions, and a row's
 * position in the array is its index. The ActionTable constants pair the two arrays as views,
 * without copying the texts. Both lookups go through one bounds-checked helper, which copies the
 * row or, for an index past the end, builds a text with the number in it. The tables are constant,
 * so the lookups need no order of calls.
 */
#include "document/ActionTables.h"

#include <array>

namespace tovek::document {
namespace {

using Text = std::u16string_view;

// The position is the action index: a text can be reworded in place, but adding or removing one
// renumbers the rows after it. The compiler rejects more than 31 texts, yet accepts fewer and
// leaves the last rows empty.
constexpr std::array<Text, 31> Names2005 = {
    u"Pass/Switch",
    u"Shoot/Dive",
    u"Wrist Shot/Hook",
    u"Auto Deke/Check",
    u"Fight/Pull Goalie",
    u"Pause",
    u"Modifier",
    u"Speed Burst",
    u"Open Ice Control",
    u"Open Ice Support",
    u"Does Not Exist",
    u"Manual Deke Shoot/Pass",
    u"QuickPlay Def+",
    u"QuickPlay Def-",
    u"QuickPlay Off+",
    u"QuickPlay Off-",
    u"F1",
    u"F2",
    u"F3",
    u"F4",
    u"F5",
    u"F6",
    u"Alt",
    u"Left",
    u"Right",
    u"Up",
    u"Down",
    u"M. Deke Left",
    u"M. Deke Right",
    u"M. Deke Up",
    u"M. Deke Down",
};

// The wording differs from Names2005 in rows 1, 2, 8 and 9 alone.
constexpr std::array<Text, 31> Names06 = {
    u"Pass/Switch",
    u"Shoot",
    u"Wrist Shot/Poke",
    u"Auto Deke/Check",
    u"Fight/Pull Goalie",
    u"Pause",
    u"Modifier",
    u"Speed Burst",
    u"Open Ice Control/Dive-Block",
    u"Open Ice Support/Hook",
    u"Does Not Exist",
    u"Manual Deke Shoot/Pass",
    u"QuickPlay Def+",
    u"QuickPlay Def-",
    u"QuickPlay Off+",
    u"QuickPlay Off-",
    u"F1",
    u"F2",
    u"F3",
    u"F4",
    u"F5",
    u"F6",
    u"Alt",
    u"Left",
    u"Right",
    u"Up",
    u"Down",
    u"M. Deke Left",
    u"M. Deke Right",
    u"M. Deke Up",
    u"M. Deke Down",
};

// The first rows are numbered differently here: Speed Burst is row 6, where the other four tables
// have it in row 7, and Shoot is row 7, not 1. An index therefore has no meaning without its
// edition.
constexpr std::array<Text, 31> Names07 = {
    u"Spin Deke/Switch",
    u"Open Ice Support/Hook",
    u"Open Ice Control/Dive-Block",
    u"Auto Deke/Check",
    u"Pull Goalie",
    u"Pause",
    u"Speed Burst",
    u"Shoot",
    u"Passing/Poke",
    u"Wrist Shot/Block Pass",
    u"Does Not Exist",
    u"Unknown",
    u"Defensive Strategies",
    u"Offensive Strategies",
    u"Line Change",
    u"Activate Fight",
    u"F1",
    u"F2",
    u"F3",
    u"F4",
    u"F5",
    u"F6",
    u"Alt",
    u"Left",
    u"Right",
    u"Up",
    u"Down",
    u"M. Deke Left",
    u"M. Deke Right",
    u"M. Deke Up",
    u"M. Deke Down",
};

// Ends at Down, row 26. The four M. Deke rows of the tables above are absent, so indexes 27 to 30
// have a name under 07 and are unknown under 08.
constexpr std::array<Text, 27> Names08 = {
    u"Passing/Switch Player",
    u"Shoot/Hook-Tie Up",
    u"Wrist Shot/Poke",
    u"Auto Deke/Body Check",
    u"Pull/Replace Goalie",
    u"Pause",
    u"Spin Deke",
    u"Speed Burst",
    u"Open Ice Control/Dive-Block",
    u"Open Ice Support/Block Pass",
    u"Unknown",
    u"Cancel Shot",
    u"Defensive Strategies",
    u"Offensive Strategies",
    u"Line Change",
    u"Activate Fight",
    u"F1",
    u"F2",
    u"F3",
    u"F4",
    u"F5",
    u"F6",
    u"Alt",
    u"Left",
    u"Right",
    u"Up",
    u"Down",
};

// Rows 0 to 26 equal those of Names08, and F7 is appended as row 27. That same index is M. Deke
// Left under 07.
constexpr std::array<Text, 28> Names09 = {
    u"Passing/Switch Player",
    u"Shoot/Hook-Tie Up",
    u"Wrist Shot/Poke",
    u"Auto Deke/Body Check",
    u"Pull/Replace Goalie",
    u"Pause",
    u"Spin Deke",
    u"Speed Burst",
    u"Open Ice Control/Dive-Block",
    u"Open Ice Support/Block Pass",
    u"Unknown",
    u"Cancel Shot",
    u"Defensive Strategies",
    u"Offensive Strategies",
    u"Line Change",
    u"Activate Fight",
    u"F1",
    u"F2",
    u"F3",
    u"F4",
    u"F5",
    u"F6",
    u"Alt",
    u"Left",
    u"Right",
    u"Up",
    u"Down",
    u"F7",
};

// Rows run parallel to Names2005. Adjacent literals without a comma between them form one row, as
// the two literals of row 0 do. A comma lost between two rows would join their texts, move the
// later descriptions up by one and still compile, with the last row left empty.
constexpr std::array<Text, 31> Descriptions2005 = {
    u"With Puck - Pass\rWithout Puck - Switch\rWith Puck + Modifier - Saucer Pass\r"
    u"Without Puck + Modifier - Manual Goalie\rFighting - Low Punch\rFaceoffs - Draw",
    u"With Puck - Shoot/One Timer\rWithout Puck - Block/Dive\rWith Puck + Modifier - Cancel "
    u"Shot\rFighting - High Punch\rFaceoffs - Shoot",
    u"With Puck - Wrist Shot\rWithout Puck - Poke/Hook/ Tie-Up\rWith Puck + Modifier - Cancel "
    u"Shot\rWithout Puck + Modifier - Hook/Tie-Up\rFighting - Low Block\rFaceoffs - Hook/Tie-Up",
    u"With Puck - Auto Deke\rWithout Puck - Body Check\rWith Puck + Modifier - Spin Deke\r"
    u"Fighting - High Block\rFaceoffs - Hit",
    u"Activate Fight\rModifier + ... - Pull/Replace Goalie",
    u"Pause",
    u"With Puck - Modifier\rWithout Puck - Modifier",
    u"With Puck - Speed Burst\rWithout Puck - Speed Burst",
    u"With Puck - Open Ice Control",
    u"With Puck - Open Ice Support\rWithout Puck - Open Ice Support",
    u"Unused",
    u"With Puck - Manual Deke Shot\rModifier + With Puck - Manual Deke Pass",
    u"Quick Play Defense Attacking\rModifier + ... - Line Change",
    u"Quick Play Defense Defensive\rModifier + ... - Line Change",
    u"Quick Play Offense Attacking\rModifier + ... - Line Change",
    u"Quick Play Offense Defensive\rModifier + ... - Line Change",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Skate Left",
    u"Skate Right",
    u"Skate Up",
    u"Skate Down",
    u"Manual Deke Left\rBruise Control Left",
    u"Manual Deke Right\rBruise Control Right",
    u"Manual Deke Up\rBruise Control Up",
    u"Manual Deke Down\rBruise Control Down",
};

// Parallel to Names06, and more than a rewording of the 2005 texts: Cancel Shot, for example, is
// listed there in rows 1 and 2 and here in row 7, under Speed Burst.
constexpr std::array<Text, 31> Descriptions06 = {
    u"With Puck - Pass\rWithout Puck - Switch\rWith Puck + Modifier - Drop Pass\r"
    u"Without Puck + Modifier - Manual Goalie\rFighting - Low Punch\rFaceoffs - Draw",
    u"With Puck - Shoot\rWithout Puck + Modifier - Slash\rFighting - High Punch\r"
    u"Faceoffs - Shoot",
    u"With Puck - Wrist Shot\rWithout Puck - Poke\rWithout Puck + Modifier - Block Pass\r"
    u"Fighting - Low Block",
    u"With Puck - Auto Deke\rWithout Puck - Body Check\rWith Puck + Modifier - Spin Deke\r"
    u"Fighting - High Block\rFaceoffs - Hit",
    u"Activate Fight\rModifier + ... - Pull/Replace Goalie",
    u"Pause",
    u"With Puck - Modifier\rWithout Puck - Modifier",
    u"With Puck - Speed Burst\rWithout Puck - Speed Burst\rWith Puck + Modifier - Cancel Shot",
    u"With Puck - Open Ice Control\rWithout Puck - Dive/Block",
    u"With Puck - Open Ice Support\rWithout Puck - Hook/Tie Up",
    u"Unused",
    u"With Puck - Manual Deke Shot\rModifier + With Puck - Manual Deke Pass",
    u"Quick Play Defense Attacking\rModifier + ... - Line Change",
    u"Quick Play Defense Defensive\rModifier + ... - Line Change",
    u"Quick Play Offense Attacking\rModifier + ... - Line Change",
    u"Quick Play Offense Defensive\rModifier + ... - Line Change",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Purpose Unknown",
    u"Skate Left",
    u"Skate Right",
    u"Skate Up",
    u"Skate Down",
    u"Skill Stick Left",
    u"Skill Stick Right",
    u"Skill Stick Up",
    u"Skill Stick Down",
};

// Editions 07, 08 and 09 describe nothing: every row is the empty text.
constexpr std::array<Text, 31> NoDescriptions31 = {};
// The length must equal that of Names08. If it were shorter, a known action past its end would be
// described as unknown instead of by the empty text.
constexpr std::array<Text, 27> NoDescriptions27 = {};
constexpr std::array<Text, 28> NoDescriptions28 = {};

std::u16string rowOrUnknown(std::span<const Text> rows, std::uint32_t actionIndex)
{
    // Index 27 lies inside the 28 rows of Names09 and gives F7; against the 27 rows of Names08 it
    // fails this test and gives "Unknown action 27". The row is returned as a copy, so the caller
    // holds no view into the table.
    if (actionIndex < rows.size())
        return std::u16string(rows[actionIndex]);
    return unknownActionText(actionIndex);
}

} // namespace

// The spans refer to the arrays above, which last as long as the program, so copies of these
// constants stay valid. The extern declarations in the header give them external linkage; a const
// at namespace scope would otherwise be private to this file.
const ActionTable Actions2005 = {Names2005, Descriptions2005};
const ActionTable Actions06 = {Names06, Descriptions06};
const ActionTable Actions07 = {Names07, NoDescriptions31};
const ActionTable Actions08 = {Names08, NoDescriptions27};
const ActionTable Actions09 = {Names09, NoDescriptions28};

std::u16string unknownActionText(std::uint32_t actionIndex)
{
    std::u16string text = u"Unknown action ";
    // The number yields only ASCII digits, each of which is one UTF-16 unit of the same value, so
    // widening them one by one loses nothing.
    for (char c : std::to_string(actionIndex))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

std::u16string actionNameText(const ActionTable& table, std::uint32_t actionIndex)
{
    return rowOrUnknown(table.names, actionIndex);
}

// An empty result is not an error: known rows of editions 07 to 09 give it, and only an index past
// the table gives the unknown-action text. Index 5 under 08 is empty here, while its name is
// Pause.
std::u16string actionDescriptionText(const ActionTable& table, std::uint32_t actionIndex)
{
    return rowOrUnknown(table.descriptions, actionIndex);
}

} // namespace tovek::document
