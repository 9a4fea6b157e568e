// The C++ half of the .COM start-up: the argument vector from the PSP,
// the static constructors, and the end of the run.
#include <stdint.h>
#include <string.h>

#include "platform/dos.h"
#include "platform/realmode/realmode.h"

namespace {

constexpr uint16_t kPspEnvironment = 0x2c;  // segment of the environment block
constexpr uint16_t kPspTail = 0x80;         // length byte, then the command tail
constexpr int kMaxArgs = 64;                // a 127-byte tail has at most 64 words
constexpr int kNameSize = 80;               // program path, terminator included

char tail_words[128];          // the command tail, words cut apart by NULs
char program_name[kNameSize];  // argv[0]

// The program's path follows the environment's variables on DOS 3 and later:
// the variables, an empty one, a count word (1), then the ASCIIZ path. The
// name is left empty when there is no such path, and the caller puts in a
// default.
void read_program_name()
{
    dos::real::Regs r{};
    r.ax = 0x3000;
    dos::real::int21(r);
    uint16_t env = dos::real::peek16(dos::real::own_segment(), kPspEnvironment);
    if ((r.ax & 0xff) < 3 || env == 0)
        return;
    uint16_t at = 0;
    while (dos::real::peek8(env, at) != 0) {  // one variable per pass
        while (dos::real::peek8(env, at) != 0 && at < 0x7fff)
            at++;
        at++;
        if (at >= 0x7fff)
            return;
    }
    at++;
    if (dos::real::peek16(env, at) == 0)
        return;
    at += 2;
    for (int i = 0; i < kNameSize - 1; i++, at++) {
        program_name[i] = static_cast<char>(dos::real::peek8(env, at));
        if (!program_name[i])
            break;
    }
}

}  // namespace

extern "C" {

char* qor_argv[kMaxArgs + 2];  // the argument vector handed to main

// Splits the command tail into words as DOS C start-up code does: blanks
// and tabs separate, nothing else is special. argv[0] is the program's
// path, or "QOR" when DOS does not give it. Returns argc.
int qor_start_args()
{
    using ctor = void (*)();
    extern ctor __init_array_start[], __init_array_end[];
    for (ctor* c = __init_array_start; c != __init_array_end; c++)
        (*c)();

    read_program_name();
    if (!program_name[0])
        strcpy(program_name, "QOR");
    int argc = 0;
    qor_argv[argc++] = program_name;

    uint16_t psp = dos::real::own_segment();
    uint8_t length = dos::real::peek8(psp, kPspTail);
    if (length > 126)
        length = 126;
    for (uint8_t i = 0; i < length; i++)
        tail_words[i] = static_cast<char>(dos::real::peek8(psp, kPspTail + 1 + i));
    tail_words[length] = '\0';
    char* p = tail_words;
    while (*p && *p != '\r') {
        if (*p == ' ' || *p == '\t') {
            *p++ = '\0';
            continue;
        }
        if (argc <= kMaxArgs)
            qor_argv[argc++] = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r')
            p++;
    }
    *p = '\0';
    qor_argv[argc] = nullptr;
    return argc;
}

[[noreturn]] void qor_exit(int status)
{
    dos::exit(static_cast<int16_t>(status));
}

// Destructors of static objects never run: the run ends by INT 21h 4Ch.
int __cxa_atexit(void (*)(void*), void*, void*)
{
    return 0;
}
void* __dso_handle = nullptr;

}  // extern "C"

namespace dos {

// Function 4Ch; DOS closes the files that are still open.
void exit(int16_t status)
{
    real::Regs r{};
    r.ax = 0x4c00 | (status & 0xff);
    real::int21(r);
    __builtin_unreachable();
}

}  // namespace dos
