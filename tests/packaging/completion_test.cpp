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

TEST(Completion, OffersWhatEachFormTakes)
{
    const CompletionRow rows[] = {
        {"options after a dash", "qor -", "", "--check --list --help --version -h"},
        {"options after two dashes", "qor --", "", "--check --list --help --version"},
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
        {"the full check: the weekday second", "qor C:\\CAT.LOG S", "", "Sunday Saturday"},
        {"the full check: the drive fourth", "qor C:\\CAT.LOG Friday 7 ", "C=/;E=/e", "C E"},
    };
    const std::string script = std::string(QOR_SOURCE_DIR) + "/packaging/qor.bash";
    for (const CompletionRow& row : rows) {
        SCOPED_TRACE(row.name);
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
        auto r = qortest::run_process({"bash", "--norc", "-c", run}, "/",
                                      {{"LINE", row.words}, {"DRIVES", row.drives}}, "");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, row.offered + "\n");
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
