// What the restic and borg judges share: a home in a temporary folder,
// the shell that runs the backup program in it with the program's own
// environment, its files, the folders both homes hold, and the reading
// of qor --list -0.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <string>

#include "run_process.h"
#include "support/scratch.h"

namespace qortest {

constexpr char kCacheTag[] = "Signature: 8a477f597d28d172789f06886806bc55\n";

class JudgeHome : public ::testing::Test {
  protected:
    explicit JudgeHome(const char* name) : root{name} {}

    void SetUp() override
    {
        ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
        std::string qor = QOR_BINARY;
        path = qor.substr(0, qor.rfind('/')) + ":" + getenv("PATH");
    }

    // The environment the backup program and qor run in.
    virtual std::map<std::string, std::string> env() const = 0;

    ProcessResult sh(const std::string& script) const
    {
        return run_process({"sh", "-c", script}, home, env(), "");
    }

    void run(const std::string& command) const
    {
        auto r = sh(command);
        ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
    }

    void file(const std::string& rel, const std::string& content = "data\n") const
    {
        std::string p = home + "/" + rel;
        ASSERT_EQ(system(("mkdir -p " + sh_quote(p.substr(0, p.rfind('/')))).c_str()), 0);
        write_file(p, content);
    }

    // The folders both homes hold: a file past DOS's path length, one past
    // its depth, a tagged cache and a folder whose tag is not one.
    void deep_files_and_caches() const
    {
        file(scans);
        file(deep);
        file(".cache/thumbnails/CACHEDIR.TAG", kCacheTag);
        file(".cache/thumbnails/large/1.png");
        file("fakecache/CACHEDIR.TAG", "Signature: not this one\n");
        file("fakecache/data");
    }

    // The paths of qor --list -0's output, each once and each ended by a NUL.
    static std::set<std::string> nul_ended(const std::string& out)
    {
        std::set<std::string> paths;
        std::string one;
        for (char c : out) {
            if (c == '\0') {
                EXPECT_TRUE(paths.insert(one).second) << one << " twice";
                one.clear();
            } else {
                one += c;
            }
        }
        EXPECT_EQ(one, "") << "every path ends in a NUL";
        return paths;
    }

    TempDir root;
    const std::string home = root.file("home");
    const std::string scans =
        "Documents/Work/Clients/2025/ACME Corp/Contracts/Signed/Scans/Originals/contract.pdf";
    const std::string deep = "src/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/deep.c";
    std::string path;  // qor's folder first
};

}  // namespace qortest
