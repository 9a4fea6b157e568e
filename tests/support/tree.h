// Real directory trees for tests: a fresh temporary directory, removed at
// the end, with the files, links, modes, times and DOS attributes
// (user.DOSATTRIB) that a test sets. Every helper throws when the system
// refuses it, which fails the test.
#pragma once

#include <stdint.h>
#include <time.h>

#include <string>

#include "support/scratch.h"

namespace qortest {

class TempTree {
  public:
    // Host path of rel (relative, '/'-separated) inside the tree; the root
    // for "".
    std::string path(const std::string& rel = "") const;
    const std::string& root() const { return root_.path(); }

    // Makes directory rel and any missing parents.
    void dir(const std::string& rel) const;

    // Makes file rel (parents too) with this content and no stored
    // attribute.
    void file(const std::string& rel, const std::string& content = "") const;

    // Makes file rel (parents too) with the given attribute byte stored as
    // user.DOSATTRIB in Samba's text form; a negative attrib stores none.
    void file(const std::string& rel, int attrib) const;

    // Makes a symbolic link rel to target.
    void link(const std::string& target, const std::string& rel) const;

    // Stores attrib as user.DOSATTRIB on rel (file or directory), in
    // Samba's text form ("0x20").
    void attrib(const std::string& rel, int attrib) const;

    // Stores value byte for byte as user.DOSATTRIB on rel.
    void dosattrib(const std::string& rel, const std::string& value) const;

    void chmod(const std::string& rel, int mode) const;

    // Sets rel's modification and access times (of the link itself, for a
    // link) to t.
    void mtime(const std::string& rel, time_t t) const;

    // Sets rel's modification time to noon, local time, of the given date.
    void date(const std::string& rel, int year, int month, int day) const;

    // Removes rel and everything below it.
    void remove(const std::string& rel) const;

  private:
    TempDir root_;
};

}  // namespace qortest
