// Screen helpers of the main module: centring, the key pause, and the
// usage screen.
#pragma once

#include <stdint.h>

// The program's version, "2.6", as the usage screen shows it.
extern const char version[];

// Column at which a text of len bytes starts when centred on 80 columns.
int16_t center(int16_t len);

// Writes title centred on row line, its bytes unchanged.
void opening(const char* title, int16_t line);

// "Press Any Key To Continue", highlighted on row 24; waits for one key and
// leaves a blank screen in the normal attribute.
void pressanykey();

// The usage screen; ends the run with exit status 0.
[[noreturn]] void introduction();
