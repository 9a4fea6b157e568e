// The exclude patterns in the form `borg create --exclude-from` reads,
// compiled once and asked of every entry of a host-directory drive, so
// that what borg leaves out is left out of the list too.
//
// The form: one pattern a line, surrounding whitespace trimmed; blank
// lines and lines that begin with "#" are skipped; nothing is expanded.
// Two letters or digits and a ":" before a pattern choose its style,
// "fm:" when none does. A path is compared as borg compares it, without
// its leading "/" ("home/me/docs/a.txt"), and so is a pattern but a
// regular expression:
// - fm: (fnmatch) the whole path: "*" any run of characters, "/"
//   included, "?" any one character, "[...]" one of a class ("[!...]"
//   one not in it), where an unclosed "[" is a character of its own.
// - sh: (shell) names joined by "/": "*" and "?" within one name, a name
//   "**" any number of names, none included.
// - re: a regular expression (PCRE2, close to Python's) found anywhere in
//   the path.
// - pp: a path and everything below it; pf: that path alone.
// fm:, sh: and pp: also match a path whose leading names they match. An
// fm: or sh: pattern that ends in "/" matches what is below a directory
// and not the directory itself. A directory that matches is left out with
// everything below it. Matching takes time bounded by the pattern's size
// times the path's, but for a regular expression, which a match limit
// bounds (one that reaches it does not match: the entry is kept).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dos::host {

// A line that borg refuses: its number, its text as the file has it, and
// why, for a message that quotes the text.
struct PatternError {
    size_t line = 0;
    std::string text;
    std::string why;
};

class BorgPatterns {
  public:
    BorgPatterns();
    ~BorgPatterns();
    BorgPatterns(const BorgPatterns&) = delete;
    BorgPatterns& operator=(const BorgPatterns&) = delete;

    // Compiles the patterns of an exclude file's text. False, with the
    // line and the reason in `error`, for a line borg refuses: an unknown
    // style or a malformed regular expression.
    bool compile(std::string_view text, PatternError* error);

    bool empty() const;

    // Whether the entry whose host path is split into `names` (from the
    // root of the file system) matches a pattern. The directories above
    // it are taken as not matched: a walk never reaches an entry of a
    // directory left out.
    bool excludes(const std::string_view* names, size_t count) const;

    // Whether the directory at the absolute host path `path` matches, or
    // a pattern that matches leading names matches one above it: a drive
    // whose root is left out shows nothing.
    bool excludes_path_or_above(std::string_view path) const;

  private:
    struct Pattern;
    bool matches(const Pattern& p, const std::string_view* names, size_t count,
                 std::string_view path) const;

    std::vector<Pattern> patterns_;         // fm:, sh:, re: and pp:, in the file's order
    std::unordered_set<std::string> full_;  // pf: paths, looked up at once
};

}  // namespace dos::host
