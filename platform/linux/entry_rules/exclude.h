// The user's exclude file (QOR_EXCLUDE): the patterns that the user gives
// the backup program (restic's --exclude-file form here, or borg's,
// borg_patterns.h), compiled once, and
// asked of every entry of a host-directory drive, so that what the backup
// leaves out is left out of the list too.
//
// The form: one pattern a line, surrounding blanks trimmed; blank lines
// and lines that begin with "#" are skipped; $NAME and ${NAME} stand for
// the environment's values. A pattern is names joined by "/": within one
// name "*" matches any run of characters, "?" one character and "[...]"
// one of a class ("[^...]" one not in it, "a-z" a range, "\" quotes the
// next character); a name "**" matches any number of names, none
// included. A pattern that begins with "/" names an absolute host path
// from the root of the file system; any other matches the trailing names
// of a path (so "*.o" matches every object file, "cache/tmp" every "tmp"
// in a directory "cache"). A directory that matches is left out with
// everything below it. The drive shows what is left out as hidden, so
// that no walk lists or enters it, while a path through it still leads
// to a file that the program looks up by name (the backup catalog).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos::host {

class BorgPatterns;
struct PatternError;

class ExcludeSet {
  public:
    ExcludeSet();
    ~ExcludeSet();

    // Compiles the patterns of an exclude file's text. False, with the
    // line, its number and the reason in `error`, for a malformed pattern
    // (an unclosed "[", a dangling "\").
    bool compile(std::string_view text, PatternError* error);

    // Compiles them in the form borg reads instead (borg_patterns.h).
    bool compile_borg(std::string_view text, PatternError* error);

    bool empty() const;

    // Whether the entry `name` of a directory whose host path is split
    // into its names as `dir` ("/home/me" is {"home", "me"}) matches a
    // pattern. The directories above it are taken as not matched: a walk
    // never reaches an entry of a directory left out.
    bool excludes(const std::vector<std::string_view>& dir, std::string_view name) const;

    // Whether the directory at the absolute host path `path`, or one above
    // it, matches: a drive whose root is left out shows nothing.
    bool excludes_path_or_above(std::string_view path) const;

  private:
  public:
    // One name of a pattern, with what any match must begin and end with,
    // so that most names are refused by two comparisons.
    struct Part {
        std::string text;
        bool any_names;    // "**"
        bool literal;      // no wildcard: compared as it stands
        std::string head;  // the characters before the first wildcard
        std::string tail;  // after the last "*" or "?", where no class or quote is
    };

  private:
    struct Pattern {
        std::vector<Part> parts;  // never ending in "**" (see compile)
        bool anchored;            // began with "/", or made so for a "**" inside
        bool deep;                // holds a "**"
    };
    bool matches(const Pattern& p, const std::string_view* names, size_t count) const;
    bool match_all_ = false;              // a pattern of "**" alone
    std::unique_ptr<BorgPatterns> borg_;  // borg's form, in place of the patterns below

    std::vector<Pattern> patterns_;
};

// Splits a host path into its names, in views of `path`.
std::vector<std::string_view> split_host_path(std::string_view path);

// One character of `s` at *i, as a code point, and *i past it; a byte
// that begins no valid UTF-8 sequence is a character of its own.
uint32_t utf8_char(std::string_view s, size_t* i);

// Whether one name matches one part of a pattern (no "/" in either).
// False also for a malformed part; `compile` refuses those beforehand.
bool name_matches(std::string_view part, std::string_view name);

}  // namespace dos::host
