// A real temporary directory tree for the DOS tests, removed afterwards,
// and small helpers that run the DOS services over it.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/scratch.h"

class TempTree {
  public:
    const std::string& root() const { return root_.path(); }
    std::string path(const std::string& rel) const { return root_.file(rel); }

    void dir(const std::string& rel) const;
    void file(const std::string& rel, const std::string& content = "") const;
    void link(const std::string& target, const std::string& rel) const;
    // Stores `value` byte for byte as user.DOSATTRIB.
    void dosattrib(const std::string& rel, const std::string& value) const;
    void chmod(const std::string& rel, int mode) const;
    void mtime(const std::string& rel, time_t t) const;
    void remove(const std::string& rel) const;

  private:
    qortest::TempDir root_{"qor-dos"};
};

// Every entry a search gives, as "NAME" or "NAME attr" with the attribute
// byte in hex.
std::vector<std::string> find_all(const std::string& pattern, int16_t attrib,
                                  bool with_attrib = false);

// Unix time of a local date and time.
time_t local_time(int year, int month, int day, int hour = 0, int min = 0, int sec = 0);
