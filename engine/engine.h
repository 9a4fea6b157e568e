// The per-directory search: reports every entry of the current directory
// that matches a pattern and a search attribute to a callback.
#pragma once

#include <stdint.h>

#include "platform/dos.h"

// A walk callback. The record is valid only while the call lasts; the
// callback must leave the current drive and directory alone and start no
// search of its own.
using WalkCallback = void (*)(dos::ffblk* searchRec);

void SearchEngine(const char* filename, uint8_t attribute, WalkCallback procPtr);
