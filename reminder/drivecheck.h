// Drive selection and the device-error hook.
#pragma once

#include <stdint.h>

// The latest device-error code since the last reset; -1 when none.
extern int16_t error_num;

// The device-error hook, installed with harderr before anything else. An
// information word of 0 prints a message and aborts the run; any other
// word records the code and makes the failing call return its failure.
int16_t handler(int16_t errval, int16_t ax, int16_t bp, int16_t si);

// Selects drive and tells whether it is now current: a number within the
// count of drive letters whose selection reads back.
bool drive_selected(int16_t drive);

// Checks *drive: 0 when it is usable (and now current); 1 after a recorded
// device error, 2 when the drive does not exist, in both cases with a new
// letter read into *drive.
int16_t diskvalid(int16_t* drive);

// Repeats the drive check until a drive passes, then makes it current with
// its root as the current directory. reseterror clears a recorded device
// error before each check.
void selectdrive(int16_t* drive, bool reseterror);
