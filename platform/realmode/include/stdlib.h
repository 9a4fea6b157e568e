// Decimal conversion of the DOS build's own small C library. Ending the
// program is dos::exit, not a C library function here.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int atoi(const char* s);

#ifdef __cplusplus
}
#endif
