// The bash completion as bash runs it: the options, the weekdays and the
// drive letters of QOR_DRIVES at each place of each form.
#include <gtest/gtest.h>

#include <string>

#include "run_process.h"
#include "support/scratch.h"

namespace {

struct CompletionRow {
    const char* name;
    std::string words;  // the command line so far; the last word is being completed
    std::string drives;
    std::string offered;  // COMPREPLY, in order, blank-separated
};

// What the completion offers for `words` with QOR_DRIVES as `drives`
// (unset when empty), run in directory `cwd`.
qortest::ProcessResult complete(const std::string& words, const std::string& drives,
                                const std::string& cwd = "/")
{
    const std::string script = std::string(QOR_SOURCE_DIR) + "/packaging/qor.bash";
    // Words split as bash splits them; a trailing blank starts an empty word.
    std::string run =
        "if [ -n \"$DRIVES\" ]; then export QOR_DRIVES=$DRIVES; "
        "else unset QOR_DRIVES; fi; source " +
        qortest::sh_quote(script) +
        " && read -ra COMP_WORDS <<< \"$LINE\" && "
        "[[ $LINE == *' ' ]] && COMP_WORDS+=('');"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
        "[ \"$(complete -p qor)\" = 'complete -F _qor qor' ] && _qor && "
        "echo \"${COMPREPLY[*]}\"";
    return qortest::run_process({"bash", "--norc", "-c", run}, cwd,
                                {{"LINE", words}, {"DRIVES", drives}}, "");
}

TEST(Completion, OffersWhatEachFormTakes)
{
    const CompletionRow rows[] = {
        {"options after a dash", "qor -", "", "--check --summary --list --help --version -h"},
        {"options after two dashes", "qor --", "", "--check --summary --list --help --version"},
        {"one option by its start", "qor --ch", "", "--check"},
        {"the quick list: C when QOR_DRIVES is unset", "qor /", "", "/C"},
        {"the quick list: every mapped letter, in upper case", "qor /", "C=/;d=/media/usb",
         "/C /D"},
        {"a malformed entry gives no letter", "qor /", "C=/;DD=/x;=/y", "/C"},
        {"--list: -0 and the letters", "qor --list ", "A=/img;C=/", "-0 A C"},
        {"--list -0: the letters", "qor --list -0 ", "A=/img;C=/", "A C"},
        {"--list takes nothing after its letter", "qor --list C ", "", ""},
        {"--check: the weekday third", "qor --check C:\\CAT.LOG T", "", "Tuesday Thursday"},
        {"--check: nothing for the days", "qor --check C:\\CAT.LOG Friday ", "", ""},
        {"--summary: the weekday third", "qor --summary C:\\CAT.LOG S", "", "Sunday Saturday"},
        {"--summary: the drive fifth", "qor --summary C:\\CAT.LOG Friday 7 ", "C=/;E=/e", "C E"},
        {"the full check: the weekday second", "qor C:\\CAT.LOG S", "", "Sunday Saturday"},
        {"the full check: the drive fourth", "qor C:\\CAT.LOG Friday 7 ", "C=/;E=/e", "C E"},
    };
    for (const CompletionRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = complete(row.words, row.drives);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, row.offered + "\n");
        EXPECT_EQ(r.err, "");
    }
}

// QOR_DRIVES is read as it stands: an entry '*', or one of glob classes,
// is no pattern matched against the current directory, which here holds a
// file whose name looks like an entry.
TEST(Completion, TakesTheDriveMapAsItStands)
{
    qortest::TempDir dir;
    qortest::write_file(dir.file("Q=x"), "");
    for (const char* drives : {"C=/;*", "C=/;[Q]=*", "C=/;?=x"}) {
        SCOPED_TRACE(drives);
        auto r = complete("qor /", drives, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "/C\n");
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
