/*
 * Implements the command "check", which reads one key file and reports what is odd about it. The
 * constructor hands the command's name, help texts and options to FileCommand as plain data, and
 * report gets the file already opened. The findings come from document::checkKeyFile and are
 * printed as lines of text or as one JSON object. The exit status depends on whether there are
 * findings, not on the form of the output.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "cli/FindingOutput.h"
#include "cli/JsonOutput.h"
#include "document/KeyFileCheck.h"

#include <memory>

namespace tovek::cli {
namespace {

// Starts from the members that jsonFileMembers makes for the file and adds the findings to them.
// The array is created before the loop, so "findings" is there, and empty, when there is nothing
// to report.
void printJson(const document::KeyDocument& document, const document::OpenedFile& opened,
               const std::vector<document::Finding>& findings, std::ostream& out)
{
    JsonValue json = jsonFileMembers(document, opened);
    JsonValue& listed = json["findings"] = JsonValue::array();
    for (const document::Finding& finding : findings)
        listed.push_back(findingJson(finding));
    writeJson(json, 2, out); // a finding a line
}

// The option name declared here and the one report asks for must stay the same text. The help also
// spells out the JSON members and the exit status, so a change to either output has to be made in
// these strings too.
class CheckCommand final : public FileCommand
{
public:
    CheckCommand()
        : FileCommand({
              .name = "check",
              .summary = "report odd sizes, trailer words, unknown actions and keys bound to "
                         "more than one action",
              .description =
                  "Reports, one finding per line, what a player should know about the key file "
                  "FILE when it is read as the editor reads it:\n"
                  "- a size that does not fit the layout: too short, or bytes after the last "
                  "whole record, which are ignored and dropped by the next save;\n"
                  "- trailer words other than the layout's (0; in the 09 layout 1 and 0);\n"
                  "- a Rookie Mode word other than 0 and 1 (09 layout);\n"
                  "- action indices that the edition's tables have no action for;\n"
                  "- keys bound to more than one action: bindings with the same key code (a "
                  "line names ten of them at most and counts the rest).\n"
                  "Prints nothing when there is nothing to report.",
              .options = {{"--json", "", "",
                           "print one JSON object instead: \"file\" (null for standard input), "
                           "\"edition\" (null for none), \"layout\" and \"findings\", one "
                           "object per finding (none when there is nothing to report): \"kind\" "
                           "(too_short, extra_bytes, trailer_word, rookie_mode_word, "
                           "unknown_action or shared_key), \"rows\" (every row it concerns, from "
                           "1), \"code\" (the shared key's code), \"action\" (the unknown "
                           "action index), \"word\" (the odd word's value), each null where it "
                           "does not apply, \"layout\" (the one read in), \"fitting_layout\" "
                           "(the other layout when the size fits that one, else null) and "
                           "\"message\" (the line printed without --json)"}},
              .exitStatus = "0 when there is nothing to report, 1 when there is, 2 when FILE "
                            "could not be read.",
          })
    {}

private:
    // Runs the check once and uses the same list for the output and the exit status, so the two
    // cannot disagree.
    int report(const OpenedKeyFile& file, Context& context) const override
    {
        std::ostream& out = context.streams.out;
        const std::vector<document::Finding> findings =
            document::checkKeyFile(file.document, file.opened);
        if (context.arguments.has("--json")) {
            printJson(file.document, file.opened, findings, out);
        } else {
            for (const document::Finding& finding : findings)
                out << findingMessage(finding) << '\n';
        }
        // A finding is a result, not a failure: it gives ExitFindings, so that a script can tell a
        // file with oddities from one that could not be read.
        return findings.empty() ? ExitDone : ExitFindings;
    }
};

} // namespace

// Hands the command out as a plain Command, which lets the class itself stay private to this
// unnamed namespace.
std::unique_ptr<Command> makeCheckCommand()
{
    return std::make_unique<CheckCommand>();
}

} // namespace tovek::cli
