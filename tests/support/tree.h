// Real directory trees for tests: a fresh temporary directory, removed at
// the end, with files whose DOS attributes (user.DOSATTRIB, Samba's text
// form) and modification times the test sets.
#pragma once

#include <stdint.h>

#include <string>

#include "support/scratch.h"

namespace qortest {

class TempTree {
  public:
    // Host path of rel (relative, '/'-separated) inside the tree.
    std::string path(const std::string& rel = "") const;

    // Makes directory rel and any missing parents.
    void dir(const std::string& rel) const;

    // Makes file rel (parents too) with the given attribute byte stored as
    // user.DOSATTRIB; a negative attrib stores none.
    void file(const std::string& rel, int attrib = 0x20) const;

    // Stores attrib as user.DOSATTRIB on rel (file or directory).
    void attrib(const std::string& rel, int attrib) const;

    // Sets rel's modification time to noon, local time, of the given date.
    void date(const std::string& rel, int year, int month, int day) const;

    void remove(const std::string& rel) const;

  private:
    TempDir root_;
};

}  // namespace qortest
