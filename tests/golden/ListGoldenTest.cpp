// The editor's "Also bound to" notice for every row of a set of files, under every
// edition, before and after keys are changed, as recorded in expected/.

#include "GoldenFiles.h"
#include "app/BindingListModel.h"
#include "document/ActionTables.h"
#include "document/Edition.h"
#include "document/KeyDocument.h"
#include "document/KeyFileError.h"

namespace tovek::golden {
namespace {

// Gives one line per row that has a notice, numbered from 1. Rows without one are left out, so the
// text is empty when no row has a notice.
std::string noticesOf(const app::BindingListModel& model)
{
    std::string text;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString notice = model.sharedKeyText(row);
        if (!notice.isEmpty())
            text += std::to_string(row + 1) + ": " + notice.toStdString() + "\n";
    }
    return text;
}

class ListGoldenTest : public testing::TestWithParam<GoldenFile>
{};

TEST_P(ListGoldenTest, NoticesAreAsRecorded)
{
    const GoldenFile& file = GetParam();
    std::string record;
    std::vector<std::optional<document::Edition>> choices;
    for (const document::EditionInfo& edition : document::Editions)
        choices.push_back(edition.edition);
    // Also covers a file opened with no edition chosen.
    choices.push_back(std::nullopt);
    for (const std::optional<document::Edition> chosen : choices) {
        record += "== edition " + document::editionName(chosen) + "\n";
        // Made anew for each edition, so that the key changes below don't carry over into the next
        // one's record.
        document::KeyDocument document;
        app::BindingListModel model(document);
        try {
            document.open(file.bytes, chosen);
        } catch (const document::KeyFileTooShortError& error) {
            // Being too short is a recorded result, not a failure; the other editions are still
            // tried.
            record += std::string("cannot read: ") + error.what() + "\n";
            continue;
        }
        model.refill(document::actionTableFor(chosen));
        record += noticesOf(model);

        // Keys changed one after another: sharing starts and ends as the player edits.
        const std::size_t rows = document.bindingCount();
        // With no rows, `rows - 1` would wrap around, and with one row there is no row 1 to
        // change.
        if (rows < 2)
            continue;
        // The changes add up: with 31 rows, indices 0 and 15 both take 57, then 0 leaves it for
        // 999 and 1 joins 15.
        const std::size_t changes[][2] = {{0, 57},  {rows / 2, 57}, {rows - 1, 157},
                                          {0, 999}, {1, 57},        {rows / 3, 0xFFFFFFFFu}};
        for (const auto& [row, code] : changes) {
            document.setKeyCode(row, static_cast<std::uint32_t>(code));
            model.keyCodeChanged(static_cast<int>(row));
            record += "-- row " + std::to_string(row + 1) + " takes " + std::to_string(code) + "\n";
            // Every row is recorded again, since one row's change can alter the notices of others.
            record += noticesOf(model);
        }
    }
    expectGolden("list-" + file.name + ".txt", record);
}

INSTANTIATE_TEST_SUITE_P(Files, ListGoldenTest, testing::ValuesIn(goldenFiles()), testName);

} // namespace
} // namespace tovek::golden
