/*
 * Checks that recognizeEdition picks an edition from the name of the folder directly holding the
 * file, and that layoutFor maps editions to file layouts. The path cases run as one parameterized
 * suite, so each path passes or fails under its own name, while the layout cases share a single
 * test. An unrecognized folder gives an empty optional, which layoutFor accepts and answers with
 * the 2005-08 layout.
 */
#include "document/Edition.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace tovek::document {
namespace {

struct RecognitionCase
{
    // Becomes part of the GoogleTest test name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    // A view is enough because the cases use string literals, which live as long as the program.
    std::u16string_view path;
    PathStyle style;
    std::optional<Edition> edition;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RecognitionCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const RecognitionCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr auto Win = PathStyle::Windows;
constexpr auto Posix = PathStyle::Posix;
// The empty result, for a folder name that selects no edition.
constexpr std::optional<Edition> None;

class RecognizeEditionTest : public testing::TestWithParam<RecognitionCase>
{};

TEST_P(RecognizeEditionTest, LooksOnlyAtTheFolderThatHoldsTheFile)
{
    const RecognitionCase& c = GetParam();
    // The style decides about "/" alone: a backslash separates in both styles.
    // "C:/Games/Tovek09/user.log" read as a Windows path therefore has no separator but the colon,
    // and its folder is "C".
    EXPECT_EQ(recognizeEdition(c.path, c.style), c.edition);
}

// clang-format off
const RecognitionCase RecognitionCases[] = {
    // Every folder name, each selecting its edition.
    {"Tovek09",            u"C:\\Games\\Tovek09\\user.log",        Win,   Edition::Tovek09},
    {"Tovek08",            u"C:\\Games\\Tovek08\\user.log",        Win,   Edition::Tovek08},
    {"Tovek07",            u"C:\\Games\\Tovek07\\user.log",        Win,   Edition::Tovek07},
    {"Tovek06",            u"C:\\Games\\Tovek06\\user.log",        Win,   Edition::Tovek06},
    {"Tovek2005",          u"C:\\Games\\Tovek 2005\\user.log",     Win,   Edition::Tovek2005},
    // Only the letters a to z fold.
    {"UpperCase",          u"C:\\Games\\TOVEK08\\user.log",        Win,   Edition::Tovek08},
    {"LowerCase",          u"C:\\Games\\tovek08\\user.log",        Win,   Edition::Tovek08},
    {"MixedCaseWithBlank", u"C:\\Games\\tOVEK 2005\\user.log",     Win,   Edition::Tovek2005},
    {"KelvinSignForK",     u"C:\\Games\\Tove\u212A09\\user.log",   Win,   None},
    {"FullwidthLetter",    u"C:\\Games\\\uFF34ovek09\\user.log",   Win,   None},
    // The whole name must match, blanks included.
    {"EntryTextNotFolder", u"C:\\Games\\Tovek 09\\user.log",       Win,   None},
    {"Tovek2005NoBlank",   u"C:\\Games\\Tovek2005\\user.log",      Win,   None},
    {"TrailingBlank",      u"C:\\Games\\Tovek09 \\user.log",       Win,   None},
    {"Prefix",             u"C:\\Games\\Tovek0\\user.log",         Win,   None},
    {"LongerName",         u"C:\\Games\\Tovek09x\\user.log",       Win,   None},
    // Which folder counts.
    {"NestedFolder",       u"C:\\Games\\Tovek09\\backup\\user.log", Win,  None},
    {"FileNamedLikeFolder", u"C:\\Games\\Tovek09",                 Win,   None},
    {"DriveRoot",          u"C:\\user.log",                        Win,   None},
    {"DriveRelative",      u"C:user.log",                          Win,   None},
    {"NoSeparator",        u"user.log",                            Win,   None},
    {"Empty",              u"",                                    Win,   None},
    {"ColonSeparates",     u"C:Tovek07\\user.log",                 Win,   Edition::Tovek07},
    {"ColonBeforeFile",    u"Tovek06:user.log",                    Win,   Edition::Tovek06},
    {"TrailingSeparator",  u"C:\\Games\\Tovek09\\",                Win,   Edition::Tovek09},
    {"NetworkShare",       u"\\\\server\\Tovek06\\user.log",       Win,   Edition::Tovek06},
    // "/" separates only in POSIX paths.
    {"PosixPath",          u"/home/p/Tovek09/user.log",            Posix, Edition::Tovek09},
    {"PosixPathOnWindows", u"/home/p/Tovek09/user.log",            Win,   None},
    {"SlashesAfterDrive",  u"C:/Games/Tovek09/user.log",           Win,   None},
    {"PosixNested",        u"/home/p/Tovek09/backup/user.log",     Posix, None},
    {"PosixRoot",          u"/user.log",                           Posix, None},
    {"PosixBackslash",     u"/home/p\\Tovek08\\user.log",          Posix, Edition::Tovek08},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, RecognizeEditionTest, testing::ValuesIn(RecognitionCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A file of unknown edition still needs a layout to be read in, so the empty optional is a case of
// its own here.
TEST(LayoutFor, OnlyTovek09UsesThe09Layout)
{
    const struct
    {
        std::optional<Edition> edition;
        FileLayout layout;
    } cases[] = {
        {std::nullopt, FileLayout::Layout2005to08},
        {Edition::Tovek2005, FileLayout::Layout2005to08},
        {Edition::Tovek08, FileLayout::Layout2005to08},
        {Edition::Tovek09, FileLayout::Layout09},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(editionName(c.edition));
        EXPECT_EQ(layoutFor(c.edition), c.layout);
    }
}

} // namespace
} // namespace tovek::document
