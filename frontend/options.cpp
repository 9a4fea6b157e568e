// The choice of the option that the first argument names, and what is
// wrong with one that names none: an argument that begins with "--" is
// always an option, so a misspelt one ends the run with a message instead
// of reaching the program's own forms, which would take it for a catalog.
#include <stdio.h>
#include <string.h>

#include <string>

#include "frontend/frontend.h"
#include "platform/host_only.h"

namespace frontend {
namespace {

struct Option {
    const char* name;
    void (*run)(int argc, char* argv[]);
};

const Option kOptions[] = {
    {"--help", show_help}, {"--version", show_version}, {"--check", check}, {"--summary", summary},
    {"--list", list},
};

// The edit distance between a and b (insertions, deletions, changes and
// swaps of two neighbours), at most as far as any known option is long.
size_t distance(const char* a, const char* b)
{
    size_t la = strlen(a);
    size_t lb = strlen(b);
    if (la > 32 || lb > 32)
        return la > lb ? la : lb;
    size_t d[33][33];
    for (size_t i = 0; i <= la; i++)
        d[i][0] = i;
    for (size_t j = 0; j <= lb; j++)
        d[0][j] = j;
    for (size_t i = 1; i <= la; i++) {
        for (size_t j = 1; j <= lb; j++) {
            size_t best = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            best = d[i - 1][j] + 1 < best ? d[i - 1][j] + 1 : best;
            best = d[i][j - 1] + 1 < best ? d[i][j - 1] + 1 : best;
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = d[i - 2][j - 2] + 1 < best ? d[i - 2][j - 2] + 1 : best;
            d[i][j] = best;
        }
    }
    return d[la][lb];
}

// The known option nearest to `typed`, or null when none is near enough
// to be the one meant (more than half of it would have to change).
const char* nearest_option(const char* typed)
{
    const char* nearest = nullptr;
    size_t best = 0;
    for (const Option& o : kOptions) {
        size_t d = distance(typed, o.name);
        if (!nearest || d < best) {
            nearest = o.name;
            best = d;
        }
    }
    return best * 2 <= strlen(nearest) ? nearest : nullptr;
}

[[noreturn]] void unknown_option(const char* typed)
{
    std::string message = "unknown option " + host_only::shown_argument(typed);
    if (const char* nearest = nearest_option(typed))
        message += std::string("; did you mean ") + nearest + "?";
    else
        message += "; the options are -h, --help, --version, --check, --summary and --list";
    usage_error(message.c_str());
}

}  // namespace

void run_option(int argc, char* argv[])
{
    if (argc < 2)
        return;
    const char* first = argv[1];
    if (strcmp(first, "-h") == 0)
        show_help(argc, argv);
    if (strncmp(first, "--", 2) != 0)
        return;
    for (const Option& o : kOptions)
        if (strcmp(first, o.name) == 0)
            o.run(argc, argv);
    unknown_option(first);
}

}  // namespace frontend
