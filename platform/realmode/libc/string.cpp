// String and memory functions for the DOS build. gcc may also call
// memcpy, memset and memmove on its own for structure copies.
#include <string.h>

extern "C" {

size_t strlen(const char* s)
{
    const char* p = s;
    while (*p)
        p++;
    return p - s;
}

size_t strnlen(const char* s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n])
        n++;
    return n;
}

char* strcpy(char* dst, const char* src)
{
    char* d = dst;
    while ((*d++ = *src++))
        ;
    return dst;
}

// Copies at most n bytes and pads with NULs; no terminator when src is n
// bytes or longer.

char* strcat(char* dst, const char* src)
{
    strcpy(dst + strlen(dst), src);
    return dst;
}

// The terminator counts as part of the string, so strrchr(s, 0) finds it.
char* strrchr(const char* s, int c)
{
    const char* found = nullptr;
    for (;; s++) {
        if (*s == static_cast<char>(c))
            found = s;
        if (!*s)
            return const_cast<char*>(found);
    }
}

// Bytes compare as unsigned, as the C library does.
int strcmp(const char* a, const char* b)
{
    while (*a && *a == *b)
        a++, b++;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

void* memcpy(void* dst, const void* src, size_t n)
{
    char* d = static_cast<char*>(dst);
    const char* s = static_cast<const char*>(src);
    while (n--)
        *d++ = *s++;
    return dst;
}

// Copies backwards when the destination overlaps the source's tail.
void* memmove(void* dst, const void* src, size_t n)
{
    char* d = static_cast<char*>(dst);
    const char* s = static_cast<const char*>(src);
    if (d <= s || d >= s + n)
        return memcpy(dst, src, n);
    while (n--)
        d[n] = s[n];
    return dst;
}

void* memset(void* dst, int c, size_t n)
{
    char* d = static_cast<char*>(dst);
    while (n--)
        *d++ = static_cast<char>(c);
    return dst;
}

int memcmp(const void* a, const void* b, size_t n)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (; n; n--, x++, y++) {
        if (*x != *y)
            return *x - *y;
    }
    return 0;
}

}  // extern "C"
