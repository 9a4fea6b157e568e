// What QOR reads of a backup program's answer: the times as restic and
// borg write them, and the one line of standard error that says why a
// program failed.
#include "platform/linux/repository/answer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

namespace {

using dos::host::repository::failure_line;
using dos::host::repository::parse_time;

// Runs the body with TZ set, as the user's environment gives it.
class InZone {
  public:
    explicit InZone(const char* zone)
    {
        // The old value is copied into a string because the setenv below may overwrite or free the
        // storage that getenv points to.
        const char* old = getenv("TZ");
        had_ = old != nullptr;
        old_ = old ? old : "";
        setenv("TZ", zone, 1);
        // The C library's local-time conversions follow TZ as tzset last read it, so each change
        // of the variable is followed by this call.
        tzset();
    }
    ~InZone()
    {
        // An unset TZ and an empty one mean different things (the system's default zone, or UTC),
        // so a variable that was unset is removed again, not set to "".
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool had_;
    std::string old_;
};

TEST(Answer, TimesAsResticAndBorgWriteThem)
{
    // Restored by the destructor even when an ASSERT leaves the test early. Only the borg row
    // depends on it, having neither Z nor an offset: 21:00 in Tokyo less 9 hours is 12:00 UTC.
    InZone zone("Asia/Tokyo");           // UTC+9, no change of the clocks
    const time_t kNoonUtc = 1798804800;  // 2027-01-01 12:00:00 UTC
    // Every row is the same second. An offset is subtracted: 13:30 less +01:30 and 07:00 less
    // -05:00 both give 12:00. A fraction is scaled to nine digits, so .500000 is 500000000 ns.
    const struct {
        const char* name;
        const char* text;
        time_t sec;
        long nsec;
    } rows[] = {
        {"restic, UTC with nanoseconds", "2027-01-01T12:00:00.123456789Z", kNoonUtc, 123456789},
        {"restic, an offset east of UTC", "2027-01-01T13:30:00+01:30", kNoonUtc, 0},
        {"restic, an offset west of UTC", "2027-01-01T07:00:00-05:00", kNoonUtc, 0},
        {"borg, local time with microseconds", "2027-01-01T21:00:00.500000", kNoonUtc, 500000000},
        {"digits past the ninth are dropped", "2027-01-01T12:00:00.1234567891Z", kNoonUtc,
         123456789},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        struct timespec t {};
        ASSERT_TRUE(parse_time(row.text, &t));
        EXPECT_EQ(t.tv_sec, row.sec);
        EXPECT_EQ(t.tv_nsec, row.nsec);
    }
}

TEST(Answer, AnyOtherTextIsNoTime)
{
    // Near misses among these: a blank for the T, month 13, a point with no digits after it, a
    // one-digit offset, and text after the Z.
    for (const char* text :
         {"", "2027-01-01", "2027-01-01 12:00:00Z", "2027-13-01T12:00:00Z", "2027-01-01T12:00:00.Z",
          "2027-01-01T12:00:00+1", "2027-01-01T12:00:00Zx", "yesterday"}) {
        SCOPED_TRACE(text);
        struct timespec t {};
        EXPECT_FALSE(parse_time(text, &t));
    }
}

TEST(Answer, TheLineThatSaysWhy)
{
    // A Fatal line wins over later lines, and a JSON line yields its message alone. Without
    // either, the last line that isn't blank is taken, trimmed of blanks and the carriage return;
    // blank lines alone give "".
    const struct {
        const char* name;
        const char* err;
        const char* line;
    } rows[] = {
        {"restic: its Fatal line, not the lines after it",
         "Fatal: unable to open config file: stat /r/config: no such file or directory\n"
         "Is there a repository at the following location?\n/r\n",
         "Fatal: unable to open config file: stat /r/config: no such file or directory"},
        {"restic: the Fatal line after a notice",
         "reading repository password from stdin\nFatal: an empty password is not a password\n",
         "Fatal: an empty password is not a password"},
        {"restic's JSON error line",
         "{\"message_type\":\"exit_error\",\"code\":12,\"message\":\"Fatal: wrong password\"}\n",
         "Fatal: wrong password"},
        {"borg: the last line, after a prompt without a line end",
         "Warning: Password input may be echoed.\nEnter passphrase for key /r: can not acquire a "
         "passphrase\n\n",
         "Enter passphrase for key /r: can not acquire a passphrase"},
        {"blanks around it dropped", "  Repository /r does not exist.  \r\n",
         "Repository /r does not exist."},
        {"nothing said", "\n \n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure_line(row.err), row.line);
    }
}

}  // namespace
