// The string functions of the DOS build's own small C library.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

size_t strlen(const char* s);
size_t strnlen(const char* s, size_t max);
char* strcpy(char* dst, const char* src);
char* strcat(char* dst, const char* src);
char* strrchr(const char* s, int c);
int strcmp(const char* a, const char* b);
void* memcpy(void* dst, const void* src, size_t n);
void* memmove(void* dst, const void* src, size_t n);
void* memset(void* dst, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);

#ifdef __cplusplus
}
#endif
