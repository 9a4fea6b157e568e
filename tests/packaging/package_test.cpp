// The Debian package as scripts/package makes it: its files and
// dependencies, lintian's verdict, and a real install into a scratch
// root with dpkg, the program run from there, and a removal that leaves
// nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_process.h"
#include "support/scratch.h"

namespace {

using qortest::read_file;

// Builds the package with the source tree's own script, then takes that one .deb through
// inspection, lintian, installation, a run of the program and a purge. Each stage needs what the
// one before it left, so a failed build, install or purge ends the test, while other mismatches
// are recorded and it goes on. The build output and the scratch root sit in separate temporary
// directories.
const std::string kSource = QOR_SOURCE_DIR;

// dpkg on the scratch root's own database, as an ordinary install would
// run it; the root holds no libc6, which the package rightly depends on.
qortest::ProcessResult dpkg(const std::string& root, std::vector<std::string> args)
{
    // Files go below --instdir and package state into --admindir, so the host's own database is
    // not touched. --force-not-root lets an ordinary user run this, and --force-script-chrootless
    // runs maintainer scripts without a chroot into a root that has no shell.
    std::vector<std::string> argv = {"dpkg",
                                     "--instdir=" + root,
                                     "--admindir=" + root + "/var/lib/dpkg",
                                     "--force-not-root",
                                     "--force-depends",
                                     "--force-script-chrootless"};
    // The action and its operand follow the options, as in --install and the .deb.
    argv.insert(argv.end(), args.begin(), args.end());
    return qortest::run_process(argv, "/", {}, "");
}

TEST(Package, InstallsEverythingAndRemovesCleanly)
{
    qortest::TempDir out("qor-package");
    auto made = qortest::run_process({kSource + "/scripts/package", out.path()}, kSource, {}, "");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    auto arch = qortest::run_process({"dpkg", "--print-architecture"}, "/", {}, "");
    // The architecture is printed with a newline, which is cut off: "amd64\n" gives
    // qor_2.6_amd64.deb. The version is fixed here and again in the --version check below, so both
    // change with a release.
    std::string deb = out.file("qor_2.6_" + arch.out.substr(0, arch.out.find('\n')) + ".deb");
    // The script's standard output must be the package path and nothing else; progress text there
    // would fail this.
    ASSERT_EQ(made.out, deb + "\n");

    auto contents = qortest::run_process({"dpkg-deb", "--contents", deb}, "/", {}, "");
    ASSERT_EQ(contents.status, 0) << contents.err;
    // The path ends its line in the listing, so the blank before and the newline after match it
    // whole, not as part of a longer name.
    for (const char* file :
         {"./usr/bin/qor", "./usr/share/man/man1/qor.1.gz", "./usr/share/qor/QOR.COM",
          "./usr/share/qor/QOR.EXE", "./usr/share/qor/QOR.DOC", "./usr/share/qor/check.env",
          "./usr/lib/systemd/user/qor-check.timer", "./usr/lib/systemd/user/qor-check.service",
          "./usr/libexec/qor/qor-check-notify", "./usr/share/bash-completion/completions/qor",
          "./usr/share/doc/qor/copyright", "./usr/share/doc/qor/changelog.gz"})
        EXPECT_NE(contents.out.find(std::string(" ") + file + "\n"), std::string::npos) << file;
    auto depends = qortest::run_process({"dpkg-deb", "--field", deb, "Depends"}, "/", {}, "");
    // rfind from position 0 matches only at the start, so libc6 has to be the first dependency.
    EXPECT_EQ(depends.out.rfind("libc6 (>= ", 0), 0u) << "from dpkg-shlibdeps: " << depends.out;
    EXPECT_NE(depends.out.find("libpcre2-8-0"), std::string::npos) << depends.out;

    auto lintian = qortest::run_process({"lintian", "--fail-on", "error", deb}, "/", {}, "");
    EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
    EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;

    qortest::TempDir root("qor-root");
    // dpkg expects its database to exist already; an empty status file means no package is
    // installed.
    std::filesystem::create_directories(root.path() + "/var/lib/dpkg/info");
    std::filesystem::create_directories(root.path() + "/var/lib/dpkg/updates");
    qortest::write_file(root.path() + "/var/lib/dpkg/status", "");
    auto installed = dpkg(root.path(), {"--install", deb});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

    auto version = qortest::run_process({root.path() + "/usr/bin/qor", "--version"}, "/", {}, "");
    EXPECT_EQ(version.out, "qor 2.6\n");
    auto man = qortest::run_process({"gzip", "-dc", root.path() + "/usr/share/man/man1/qor.1.gz"},
                                    "/", {}, "");
    // The manual names the paths the package installs.
    for (const char* path : {"/usr/share/qor/QOR.COM", "/usr/share/qor/QOR.DOC",
                             "/usr/share/qor/check.env", "/usr/lib/systemd/user/qor\\-check.timer",
                             "/usr/share/bash\\-completion/completions/qor"})
        EXPECT_NE(man.out.find(path), std::string::npos) << path;
    EXPECT_EQ(man.out.find("/usr/local"), std::string::npos);
    EXPECT_EQ(man.out.find("@QOR_"), std::string::npos) << "every place filled in";
    EXPECT_NE(read_file(root.path() + "/usr/lib/systemd/user/qor-check.service")
                  .find("ExecStart=/usr/libexec/qor/qor-check-notify\n"),
              std::string::npos);

    // bash-completion finds the completion where the package put it.
    auto loaded = qortest::run_process(
        {"bash", "--norc", "-c",
         "source /usr/share/bash-completion/bash_completion && __load_completion qor && "
         "complete -p qor"},
        "/", {{"XDG_DATA_DIRS", root.path() + "/usr/share"}}, "");
    // Only XDG_DATA_DIRS points into the scratch root: bash_completion itself comes from the host,
    // which must have it.
    EXPECT_EQ(loaded.out, "complete -F _qor qor\n") << loaded.err;

    auto removed = dpkg(root.path(), {"--purge", "qor"});
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    std::string left;
    // dpkg's database under /var outlives the purge, so it is passed over. Anything else counts,
    // an empty directory included.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
        if (e.path().string().rfind(root.path() + "/var", 0) != 0)
            left += e.path().string() + "\n";
    EXPECT_EQ(left, "") << "removal leaves nothing behind";
}

}  // namespace
