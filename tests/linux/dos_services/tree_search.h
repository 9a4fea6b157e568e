// The DOS tests' real temporary directory trees (support/tree.h), and
// small helpers that run the DOS services over them.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/tree.h"

using qortest::TempTree;

// Every entry a search gives, as "NAME" or "NAME attr" with the attribute
// byte in hex.
std::vector<std::string> find_all(const std::string& pattern, int16_t attrib,
                                  bool with_attrib = false);

// Unix time of a local date and time.
time_t local_time(int year, int month, int day, int hour = 0, int min = 0, int sec = 0);
