// Writing a file from a test program: create, write, close through INT 21h.
// The platform layer only reads files, so the test programs bring their own.
#pragma once

#include <stdint.h>
#include <string.h>

#include "platform/realmode/realmode.h"

namespace testprog {

// Creates (or truncates) path; the handle, or -1.
inline int16_t create_file(const char* path)
{
    dos::real::Regs r{};
    r.ax = 0x3c00;
    r.dx = reinterpret_cast<uintptr_t>(path);
    return dos::real::int21(r) ? -1 : static_cast<int16_t>(r.ax);
}

inline void write_file(int16_t handle, const void* data, uint16_t len)
{
    dos::real::Regs r{};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = len;
    r.dx = reinterpret_cast<uintptr_t>(data);
    dos::real::int21(r);
}

inline void write_text(int16_t handle, const char* text)
{
    write_file(handle, text, strlen(text));
}

inline void close_file(int16_t handle)
{
    dos::real::Regs r{};
    r.ax = 0x3e00;
    r.bx = handle;
    dos::real::int21(r);
}

}  // namespace testprog
