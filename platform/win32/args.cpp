// The command line in the program's code page. The C runtime hands main
// its arguments in the system's ANSI code page; the program works in code
// page 437, as DOS did and as the names of its searches come back. The
// link routes the runtime's call of main through here (--wrap=main), and
// main, the program's own, gets the same words in code page 437.
#include <string>
#include <vector>

#include "platform/win32/glyph_utf16.h"
#include "platform/win32/system.h"

extern "C" int __real_main(int argc, char** argv, char** envp);

namespace {

// One argument from the ANSI code page to code page 437; a character that
// code page lacks becomes '?', which no name can hold.
std::string to_cp437(const char* ansi)
{
    int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n <= 0 || MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), n) <= 0)
        return ansi;
    std::string bytes;
    for (wchar_t c : wide) {
        if (c == L'\0')
            break;
        int b = console::win32::cp437_from_unicode(static_cast<uint16_t>(c));
        bytes += b < 0 ? '?' : static_cast<char>(b);
    }
    return bytes;
}

}  // namespace

extern "C" int __wrap_main(int argc, char** argv, char** envp)
{
    static std::vector<std::string> words;  // live as long as the run
    static std::vector<char*> vector;
    for (int i = 0; i < argc; i++)
        words.push_back(to_cp437(argv[i]));
    for (std::string& w : words)
        vector.push_back(w.data());
    vector.push_back(nullptr);
    return __real_main(argc, vector.data(), envp);
}
