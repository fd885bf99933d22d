/*
 * Checks the parsing helpers of the command line directly, without running a command.
 * parseArguments splits raw arguments into operands and options by a table of known options, and
 * asksForHelp looks through the same kind of list for a help request. parseDecimal and the edition
 * parsers then turn single texts into values. The two kinds of refusal differ: parseDecimal
 * returns an empty optional, while the argument and edition parsers throw UsageError, whose text
 * the tests search for the part that matters.
 */
#include "cli/Arguments.h"

#include "cli/EditionOption.h"
#include "cli/UsageError.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovek::cli {
namespace {

// The entries with a value name in the third field, E and OUT, take a value in the cases below;
// --json, where it is empty, takes none. Just --output has a short form.
constexpr std::array<Option, 3> Options = {{
    {"--edition", "", "E", ""},
    {"--json", "", "", ""},
    {"--output", "-o", "OUT", ""},
}};

TEST(ParseArgumentsTest, SplitsOperandsFromOptionsWhereverTheyStand)
{
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> operands;
        std::map<std::string, std::string> options;
    };
    // A short option takes its value from the next argument or joined to it, so "-oout" gives
    // "out" and "-o-" gives "-". A long one splits at the first "=", so "--output=a=b" gives
    // "a=b". After "--" everything is an operand. A lone "-" and a dash before a digit are
    // operands too, whereas "-x" is refused in the next test.
    const std::vector<Case> cases = {
        {{"f"}, {"f"}, {}},
        {{"--edition", "09", "f"}, {"f"}, {{"--edition", "09"}}},
        {{"f", "--edition=09"}, {"f"}, {{"--edition", "09"}}},
        {{"f", "--edition="}, {"f"}, {{"--edition", ""}}},
        {{"--json", "f", "2"}, {"f", "2"}, {{"--json", ""}}},
        {{"f", "-o", "out"}, {"f"}, {{"--output", "out"}}},
        {{"-oout", "f"}, {"f"}, {{"--output", "out"}}},
        {{"-o-", "f"}, {"f"}, {{"--output", "-"}}},
        {{"--output=a=b", "f"}, {"f"}, {{"--output", "a=b"}}},
        // A value is taken as it stands, even when it looks like an option.
        {{"-o", "--json", "f"}, {"f"}, {{"--output", "--json"}}},
        {{"f", "--", "--json", "-o"}, {"f", "--json", "-o"}, {}},
        {{"-", "-1", "-0"}, {"-", "-1", "-0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedArguments parsed = parseArguments(c.args, Options);
        EXPECT_EQ(parsed.operands, c.operands);
        // Copied into a map so that the comparison does not depend on the order in which the
        // options were stored. The keys are long names even where "-o" was typed.
        const std::map<std::string, std::string> options(parsed.options.begin(),
                                                         parsed.options.end());
        EXPECT_EQ(options, c.options);
    }
}

TEST(ParseArgumentsTest, RefusesUnknownRepeatedAndIncompleteOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages about a known option use its long name, so "-o" without a value complains about
    // --output, and "-o a --output b" counts as the same option given twice. An unknown short
    // option is quoted whole, as in "-xout".
    const std::vector<Case> cases = {
        {{"f", "--colour"}, "unknown option \"--colour\""},
        {{"-x", "f"}, "unknown option \"-x\""},
        {{"-xout", "f"}, "unknown option \"-xout\""},
        {{"--edition"}, "--edition needs a value"},
        {{"f", "-o"}, "--output needs a value"},
        {{"--json=yes", "f"}, "--json takes no value"},
        {{"--edition", "08", "f", "--edition=09"}, "--edition is given twice"},
        {{"-o", "a", "--output", "b", "f"}, "--output is given twice"},
        {{"--json", "--json"}, "--json is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        try {
            parseArguments(c.args, Options);
            // Reached when nothing was thrown. The failure is recorded without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// The raw arguments are searched, so an unknown option such as "--bad" does not hide a later "-h".
// The match is on the whole argument: "--helpful" does not count.
TEST(AsksForHelpTest, HelpCountsOnlyBeforeTheEndOfOptions)
{
    EXPECT_TRUE(asksForHelp(std::vector<std::string>{"--help"}));
    EXPECT_TRUE(asksForHelp(std::vector<std::string>{"f", "--bad", "-h"}));
    EXPECT_FALSE(asksForHelp(std::vector<std::string>{"f", "--", "--help"}));
    EXPECT_FALSE(asksForHelp(std::vector<std::string>{"f", "--helpful"}));
    EXPECT_FALSE(asksForHelp(std::vector<std::string>{}));
}

TEST(ParseDecimalTest, AcceptsPlainDigitsUpToTheMaximum)
{
    constexpr std::uint64_t U32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint64_t U64 = std::numeric_limits<std::uint64_t>::max();
    struct Case
    {
        std::string text;
        std::uint64_t maximum;
        std::optional<std::uint64_t> value;
    };
    // The limits are tried on both sides, since a digit loop can overflow before it compares:
    // 18446744073709551616 is 2^64 and would wrap to 0 in 64 bits. With a maximum of 3, "10"
    // starts with an acceptable 1 and must fail at the second digit. Leading zeros are allowed;
    // signs, blanks, hexadecimal and exponents are not.
    const std::vector<Case> cases = {
        {"0", U32, 0},
        {"57", U32, 57},
        {"007", U32, 7},
        {"4294967295", U32, U32},
        {"4294967296", U32, std::nullopt},
        {"42949672950", U32, std::nullopt},
        {"18446744073709551615", U64, U64},
        {"18446744073709551616", U64, std::nullopt},
        {"3", 3, 3},
        {"4", 3, std::nullopt},
        {"10", 3, std::nullopt},
        {"0", 0, 0},
        {"1", 0, std::nullopt},
        {"", U32, std::nullopt},
        {"+1", U32, std::nullopt},
        {"-1", U32, std::nullopt},
        {" 1", U32, std::nullopt},
        {"1 ", U32, std::nullopt},
        {"0x1F", U32, std::nullopt},
        {"1e3", U32, std::nullopt},
        {"\xD9\xA3", U32, std::nullopt}, // an Arabic-Indic digit is not a decimal digit here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " up to " + std::to_string(c.maximum));
        EXPECT_EQ(parseDecimal(c.text, c.maximum), c.value);
    }
}

TEST(EditionOptionTest, NamesEveryEditionNoneAndAuto)
{
    struct Case
    {
        std::string text;
        EditionOption choice;
    };
    // "auto" equals a default-constructed EditionOption. "none" also has no edition, so the
    // leading false is what tells the two apart.
    const std::vector<Case> cases = {
        {"auto", {}},
        {"none", {false, std::nullopt}},
        {"2005", {false, document::Edition::Tovek2005}},
        {"06", {false, document::Edition::Tovek06}},
        {"07", {false, document::Edition::Tovek07}},
        {"08", {false, document::Edition::Tovek08}},
        {"09", {false, document::Edition::Tovek09}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseEditionOption(c.text), c.choice);
    }
    // The spelling must be exact: no shortened or full years beyond those listed, no other case
    // and no trailing blank.
    for (const std::string bad : {"", "9", "6", "2009", "05", "Tovek 09", "AUTO", "09 "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseEditionOption(bad), UsageError);
    }
}

TEST(EditionOptionTest, ConversionNeedsAnEditionToWriteFor)
{
    EXPECT_EQ(parseTargetEdition("2005"), document::Edition::Tovek2005);
    EXPECT_EQ(parseTargetEdition("09"), document::Edition::Tovek09);
    // "auto" and "none" are valid for parseEditionOption but name no edition to write, so they are
    // refused here just like the unknown "10".
    for (const std::string bad : {"auto", "none", "", "10"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseTargetEdition(bad), UsageError);
    }
}

TEST(EditionOptionTest, EditionNamesAreTheEditionListsEntries)
{
    EXPECT_EQ(document::editionName(document::Edition::Tovek2005), "Tovek 2005");
    EXPECT_EQ(document::editionName(document::Edition::Tovek09), "Tovek 09");
    EXPECT_EQ(document::editionName(std::nullopt), "none");
}

} // namespace
} // namespace tovek::cli
