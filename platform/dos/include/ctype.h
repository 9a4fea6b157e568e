// Character classes of the DOS build's own small C library: the plain
// ASCII ("C") classes; bytes 80h and above belong to none.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

int isalpha(int c);
int isdigit(int c);
int isalnum(int c);
int isspace(int c);
int isupper(int c);
int islower(int c);
int toupper(int c);
int tolower(int c);

#ifdef __cplusplus
}
#endif
