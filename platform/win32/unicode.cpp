// Conversions between code page 437 and UTF-16.
#include "platform/win32/unicode.h"

#include "platform/win32/dos_name.h"
#include "platform/win32/glyph_utf16.h"

namespace dos::win32 {

std::wstring to_system(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        // Through uint8_t first, since char may be signed and a byte from 0x80 up would then be
        // negative and pass the test below 0x80.
        auto c = static_cast<uint8_t>(b);
        // Names hold no control bytes; below 0x80 a byte is its own code.
        text += static_cast<wchar_t>(c < 0x80 ? c : console::win32::cp437_to_unicode(c));
    }
    return text;
}

// Stops at the first character without a byte, leaving the part before it in bytes, so the content
// counts only when the result is true.
bool from_system(const wchar_t* text, std::string* bytes)
{
    bytes->clear();
    for (const wchar_t* p = text; *p; p++) {
        int b = console::win32::cp437_from_unicode(static_cast<uint16_t>(*p));
        if (b < 0)
            return false;
        *bytes += static_cast<char>(b);
    }
    return true;
}

std::string to_utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so n counts no terminator and
    // out gets exactly n bytes.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n <= 0 || WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), n, nullptr, nullptr) != n)
        return {};
    return out;
}

std::wstring from_utf8(const std::string& text)
{
    if (text.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
    if (n <= 0 || MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), n) != n)
        return {};
    return out;
}

bool dos_name_of_entry(const WIN32_FIND_DATAW& entry, char out[13])
{
    std::string name;
    // The short name wins when both steps accept it; otherwise the long name is tried, and
    // from_system clears what the first attempt left in name.
    if (entry.cAlternateFileName[0] && from_system(entry.cAlternateFileName, &name) &&
        dos_name_of_stored(name.c_str(), out))
        return true;
    return from_system(entry.cFileName, &name) && dos_name_of_stored(name.c_str(), out);
}

std::wstring join(const std::wstring& dir, const std::wstring& name)
{
    // A root already ends in its backslash: "C:\" and "A.TXT" give "C:\A.TXT", while "C:\DOS" gets
    // one added. An empty dir gives "\A.TXT", a path from the root.
    if (!dir.empty() && dir.back() == L'\\')
        return dir + name;
    return dir + L'\\' + name;
}

}  // namespace dos::win32
