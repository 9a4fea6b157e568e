// Test seam of the host console: run the console detached, on a model of
// a fixed size with scripted keys, and read the model back. Only tests
// link it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace console::testing {

// Thrown by getch/getche when the scripted keys have run out, so a test
// that asks for more keys than it gave fails instead of hanging.
struct KeysExhausted {};

// Starts a fresh model of cols x rows, blank in the normal attribute (7),
// cursor at 1,1, no keys queued, nothing mirrored to a terminal or written
// as a transcript.
void reset(int16_t cols = 80, int16_t rows = 25);

// Queues key codes as getch returns them (an extended key is 0 then its
// scan code).
void push_keys(const std::string& codes);

// Number of scripted keys not yet read.
size_t keys_left();

// Row y (1-based) as its character bytes, exactly cols of them.
std::string row(int16_t y);

// Row y with trailing blanks removed.
std::string row_trimmed(int16_t y);

uint8_t attr_at(int16_t x, int16_t y);
uint8_t current_attr();
int16_t cursor_x();
int16_t cursor_y();

// Bells rung since the last reset.
int bells();

}  // namespace console::testing
