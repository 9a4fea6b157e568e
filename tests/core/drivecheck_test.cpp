// The drive check over real drives: folders of a test tree, one of them
// mapped but missing, which the platform reports as a drive without a
// medium (not ready), as an empty floppy drive was.
#include "reminder/drivecheck.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "support/in_process.h"
#include "support/tree.h"

namespace {

using console::testing::row_trimmed;

class DriveCheck : public ::testing::Test {
  protected:
    // A: not ready (its folder is missing), C and E exist, B and D have no
    // drive; the count of drive letters is 5. The run starts in C:\WORK.
    void SetUp() override
    {
        tree.dir("c/WORK");
        tree.dir("e/SUB");
        std::string map = "A=" + tree.path("a") + ";C=" + tree.path("c") + ";E=" + tree.path("e");
        qortest::fresh_console();
        dos::testing::reset(map.c_str(), tree.path("c/WORK").c_str());
        dos::harderr(handler);
        error_num = -1;
    }

    std::string cwd()
    {
        char buf[80] = "";
        dos::getcwd(buf, 80);
        return buf;
    }

    qortest::TempTree tree;
};

const char kAsk[] = " Enter a valid drive letter: ";

TEST_F(DriveCheck, UsableDrivePassesAndIsSelected)
{
    int16_t drive = 4;
    EXPECT_EQ(diskvalid(&drive), 0);
    EXPECT_EQ(dos::getdisk(), 4);
    EXPECT_EQ(row_trimmed(1), "");
}

TEST_F(DriveCheck, SelectionPathFailures)
{
    const struct {
        const char* name;
        int16_t drive;
        const char* named;  // how the messages name the drive
    } table[] = {
        {"Letter past the count of drive letters", 5, "F"},
        {"Letter within the count without a drive", 3, "D"},
        {"Key that is no letter (drive -16)", -16, "1"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        qortest::fresh_console("e");
        dos::setdisk(2);
        int16_t drive = row.drive;
        EXPECT_EQ(diskvalid(&drive), 2);
        EXPECT_EQ(drive, 4) << "the typed letter e";
        EXPECT_EQ(dos::getdisk(), 2) << "the failed drive changed nothing";
        EXPECT_EQ(row_trimmed(1), "");
        EXPECT_EQ(row_trimmed(2),
                  std::string(" You have requested the backup status of drive ") + row.named);
        EXPECT_EQ(row_trimmed(3),
                  std::string(" Drive ") + row.named + " is not valid on this system");
        EXPECT_EQ(row_trimmed(4), std::string(kAsk) + "e");
        EXPECT_EQ(error_num, -1);
    }
}

TEST_F(DriveCheck, DriveWithoutMediumTakesTheDeviceErrorPath)
{
    qortest::fresh_console("c");
    int16_t drive = 0;
    dos::setdisk(drive);
    EXPECT_EQ(dos::chdir("\\"), -1);
    EXPECT_EQ(error_num, 2) << "not ready";
    EXPECT_EQ(diskvalid(&drive), 1);
    EXPECT_EQ(drive, 2);
    EXPECT_EQ(error_num, -1);
    // No line break before the first message on this path.
    EXPECT_EQ(row_trimmed(1), " You have requested the backup status of drive A");
    EXPECT_EQ(row_trimmed(2), " Drive A is not valid on this system");
    EXPECT_EQ(row_trimmed(3), std::string(kAsk) + "c");
}

TEST_F(DriveCheck, RecordedErrorSendsAnyDriveDownTheDeviceErrorPath)
{
    qortest::fresh_console("c");
    error_num = 2;
    int16_t drive = 4;  // E is fine, but an error is on record
    EXPECT_EQ(diskvalid(&drive), 1);
    EXPECT_EQ(row_trimmed(1), " You have requested the backup status of drive E");
}

TEST_F(DriveCheck, SelectdriveAsksUntilADrivePassesAndEndsAtItsRoot)
{
    // F is past the count, 1 is no letter, D has no drive, then lower-case e.
    qortest::fresh_console("1de");
    int16_t drive = 5;
    selectdrive(&drive, false);
    EXPECT_EQ(drive, 4);
    EXPECT_EQ(dos::getdisk(), 4);
    EXPECT_EQ(cwd(), "E:\\");
    EXPECT_EQ(console::testing::keys_left(), 0u);
    // The last failed pass's prompt stays on the screen.
    EXPECT_EQ(row_trimmed(2), " You have requested the backup status of drive D");
    EXPECT_EQ(row_trimmed(4), std::string(kAsk) + "e");
    // Each failed pass set the current drive's directory to its root.
    dos::setdisk(2);
    EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(DriveCheck, DriveWithoutMediumStaysCurrentUntilAGoodLetterIsTyped)
{
    // A stays current while F is asked for, so its root change fails again
    // and the next check takes the device-error path once more.
    qortest::fresh_console("fc");
    int16_t drive = 0;
    selectdrive(&drive, false);
    EXPECT_EQ(drive, 2);
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_EQ(row_trimmed(1), " You have requested the backup status of drive F");
    EXPECT_EQ(row_trimmed(3), std::string(kAsk) + "c");
    EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(DriveCheck, NegativeDriveOnEntryIsAskedFor)
{
    qortest::fresh_console("C");
    int16_t drive = -65;  // a lone "/" or an empty drive argument
    selectdrive(&drive, false);
    EXPECT_EQ(drive, 2);
    EXPECT_EQ(row_trimmed(4), std::string(kAsk) + "C");
    EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(DriveCheck, ResetFormLetsADriveWithoutMediumPass)
{
    qortest::fresh_console();  // no key: a prompt would end the test
    error_num = 2;             // e.g. left over from the catalog lookup
    int16_t drive = 0;
    selectdrive(&drive, true);
    EXPECT_EQ(drive, 0);
    EXPECT_EQ(dos::getdisk(), 0);
    EXPECT_EQ(error_num, 2) << "the root change after the loop failed once more";
    EXPECT_EQ(row_trimmed(1), "");
}

TEST_F(DriveCheck, MediumInsertedDuringTheRunPassesTheNextCheck)
{
    // The drive's folder appears after the first failed check, as a disk
    // put into the drive while the prompt waits.
    qortest::fresh_console("a");
    int16_t drive = 0;
    dos::setdisk(0);
    dos::chdir("\\");
    ASSERT_EQ(diskvalid(&drive), 1);
    tree.dir("a/DOCS");
    selectdrive(&drive, false);
    EXPECT_EQ(dos::getdisk(), 0);
    EXPECT_EQ(cwd(), "A:\\");
}

TEST(Handler, InformationWordZeroAborts)
{
    qortest::fresh_console();
    error_num = -1;
    EXPECT_EQ(handler(2, 0, 0, 0), dos::HARDERR_ABORT);
    EXPECT_EQ(error_num, 2);
    EXPECT_EQ(row_trimmed(2), " Device error on Drive A");
}

TEST(Handler, AnyOtherWordRecordsTheCodeAndFailsTheCall)
{
    // The test is on zero, not on the sign: a disk error's word has bit 15
    // clear, other devices' words have it set.
    const struct {
        const char* name;
        int16_t errval, ax;
    } table[] = {
        {"Disk read on B, fail/retry/ignore allowed", 2, 0x3801},
        {"Disk read on A with no answer bits", 11, 0x0000 + 0x0100},
        {"Not a disk (bit 15 set)", 12, static_cast<int16_t>(0x8000)},
        {"All bits set", 0, -1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        qortest::fresh_console();
        dos::testing::reset(nullptr);
        dos::harderr(handler);
        error_num = -1;
        EXPECT_EQ(dos::testing::raise_device_error(row.errval, row.ax), -1) << "the call fails";
        EXPECT_EQ(error_num, row.errval);
        EXPECT_EQ(row_trimmed(2), "") << "nothing printed";
    }
}

TEST(Handler, DeviceErrorInACallFailsItAndIsRecorded)
{
    qortest::TempTree tree;
    std::string map = "C=" + tree.path() + ";D=" + tree.path("missing");
    qortest::fresh_console();
    dos::testing::reset(map.c_str(), tree.path().c_str());
    dos::harderr(handler);
    error_num = -1;
    dos::setdisk(3);
    EXPECT_EQ(dos::chdir("\\"), -1);
    EXPECT_EQ(error_num, 2) << "not ready";
    EXPECT_EQ(row_trimmed(2), "") << "nothing printed";
}

}  // namespace
