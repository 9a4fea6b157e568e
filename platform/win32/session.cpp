// The console's run: started at first use, on the console when standard
// output is one, else as a transcript; ended by shutdown().
#include "platform/win32/session.h"

#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/shared/platform_calls.h"
#include "platform/shared/prompts.h"
#include "platform/shared/transcript.h"
#include "platform/win32/glyph_utf16.h"
#include "platform/win32/keys.h"
#include "platform/win32/system.h"

namespace console::win32 {

using shared::Cell;
using shared::is_blank;
using shared::Screen;
using shared::Transcript;

namespace {

constexpr int16_t kCols = 80;  // the run's own buffer, as DOS's screen
constexpr int16_t kRows = 25;

constexpr uint8_t kPlainAttr = 0x07;        // light grey on black, when no console tells
constexpr uint8_t kNoBlink = 0x7F;          // the normal attribute has bit 7 cleared
constexpr size_t kTranscriptChunk = 65536;  // a transcript goes out at least this often
constexpr DWORD kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

struct Session {
    bool started = false;
    bool ended = false;
    HANDLE out = INVALID_HANDLE_VALUE;  // standard output
    HANDLE in = INVALID_HANDLE_VALUE;   // standard input
    HANDLE user_buffer = nullptr;       // the console buffer shown at start
    HANDLE buffer = nullptr;            // the run's own 80 x 25 buffer
    WORD user_attr = kPlainAttr;        // the user's text attribute
    bool keys_from_console = false;     // standard input is the console's input
    DWORD user_in_mode = 0;             // its mode at start
    std::optional<Screen> screen;
    std::unique_ptr<Transcript> transcript;  // standard output is no console
    std::deque<uint8_t> keys;                // codes read, not yet taken
    std::string input;                       // bytes of standard input, not yet keys
    int prompts = 0;                         // echoed key reads: failed drive checks
    int last_echoed = -1;                    // the key the last one took
    int16_t shown_x = 0, shown_y = 0;        // where the console's cursor stands
    int shown_bells = 0;                     // bells of the model rung on the console
    SHORT left = 0, top = 0;                 // where row 1, column 1 is in the buffer
};

Session session;

void write_all(HANDLE h, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        DWORD n = 0;
        if (!WriteFile(h, text.data() + done, static_cast<DWORD>(text.size() - done), &n,
                       nullptr) ||
            n == 0)
            return;  // nowhere left to write to: the text is lost, not the run
        done += n;
    }
}

// The user's buffer and input mode back; safe to call from the thread of a
// console control event too.
void restore_console()
{
    if (session.buffer && session.buffer != session.user_buffer)
        SetConsoleActiveScreenBuffer(session.user_buffer);
    if (session.keys_from_console)
        SetConsoleMode(session.in, session.user_in_mode);
}

// Ctrl-C stops nothing (it reaches the program as code 3 when the keys
// come from the console). Ctrl-Break, a closed window and the end of the
// session end the run, with the user's console given back first.
BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT)
        return TRUE;
    restore_console();
    return FALSE;
}

// A buffer of 80 x 25 for the run: the window shrinks first when it is
// larger, since a buffer is never smaller than its window. A console that
// refuses keeps a larger buffer, of which the program uses the top left.
void open_buffer()
{
    HANDLE buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(buffer)) {
        // Drawn on the user's own buffer then, in the window's top left.
        session.buffer = session.user_buffer;
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(session.user_buffer, &info)) {
            session.left = info.srWindow.Left;
            session.top = info.srWindow.Top;
        }
        return;
    }
    session.buffer = buffer;
    COORD size = {kCols, kRows};
    if (!SetConsoleScreenBufferSize(buffer, size)) {
        SMALL_RECT window = {0, 0, kCols - 1, kRows - 1};
        SetConsoleWindowInfo(buffer, TRUE, &window);
        SetConsoleScreenBufferSize(buffer, size);
    }
    SetConsoleTextAttribute(buffer, session.screen->normal_attr());
    CONSOLE_CURSOR_INFO cursor = {25, TRUE};
    SetConsoleCursorInfo(buffer, &cursor);
}

void start()
{
    session.started = true;
    session.out = GetStdHandle(STD_OUTPUT_HANDLE);
    session.in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    CONSOLE_SCREEN_BUFFER_INFO info;
    bool console_out =
        GetConsoleMode(session.out, &mode) && GetConsoleScreenBufferInfo(session.out, &info);
    if (console_out) {
        session.user_buffer = session.out;
        session.user_attr = info.wAttributes;
    }
    session.screen.emplace(
        kCols, kRows, console_out ? static_cast<uint8_t>(info.wAttributes & kNoBlink) : kPlainAttr);
    if (console_out) {
        open_buffer();
    } else {
        session.transcript = std::make_unique<Transcript>(Transcript::LineEnd::kCrLf);
        session.screen->watch(session.transcript.get());
    }
    if (GetConsoleMode(session.in, &session.user_in_mode)) {
        session.keys_from_console = true;
        // No line editing, no echo, no Ctrl-C handling, no mouse or window
        // events; the user's quick-edit setting stays.
        SetConsoleMode(session.in,
                       ENABLE_EXTENDED_FLAGS | (session.user_in_mode & ENABLE_QUICK_EDIT_MODE));
    }
    if (console_out || session.keys_from_console)
        SetConsoleCtrlHandler(on_console_event, TRUE);
    atexit(shutdown);
}

// Brings the console buffer up to the screen model: the changed rows, the
// bells, the cursor.
void update_console()
{
    Screen& screen = *session.screen;
    int16_t first, last;
    if (screen.take_changes(&first, &last)) {
        CHAR_INFO cells[kRows * kCols];
        int16_t rows = static_cast<int16_t>(last - first + 1);
        for (int16_t y = 0; y < rows; y++) {
            const Cell* row = screen.row(static_cast<int16_t>(first + y));
            for (int16_t x = 0; x < kCols; x++) {
                CHAR_INFO& c = cells[y * kCols + x];
                c.Char.UnicodeChar = static_cast<WCHAR>(cp437_to_unicode(row[x].ch));
                c.Attributes = row[x].attr;
            }
        }
        COORD size = {kCols, rows};
        COORD origin = {0, 0};
        SMALL_RECT area = {session.left, static_cast<SHORT>(session.top + first - 1),
                           static_cast<SHORT>(session.left + kCols - 1),
                           static_cast<SHORT>(session.top + last - 1)};
        WriteConsoleOutputW(session.buffer, cells, size, origin, &area);
    }
    for (; session.shown_bells < screen.bells(); session.shown_bells++) {
        DWORD n;
        WriteConsoleW(session.buffer, L"\a", 1, &n, nullptr);
    }
    if (screen.x() != session.shown_x || screen.y() != session.shown_y) {
        COORD at = {static_cast<SHORT>(session.left + screen.x() - 1),
                    static_cast<SHORT>(session.top + screen.y() - 1)};
        SetConsoleCursorPosition(session.buffer, at);
        session.shown_x = screen.x();
        session.shown_y = screen.y();
    }
}

void flush()
{
    if (session.buffer)
        update_console();
    if (session.transcript)
        write_all(session.out, session.transcript->take());
}

// The last page, written into the user's buffer as text in its colours,
// so that it stays in sight when the run's buffer goes away; the cursor
// ends at the start of the row after it.
void leave_last_page()
{
    const Screen& screen = *session.screen;
    int16_t last = screen.last_used_row();
    for (int16_t y = 1; y <= last; y++) {
        const Cell* row = screen.row(y);
        int16_t end = kCols;
        while (end > 0 && is_blank(row[end - 1].ch))
            end--;
        for (int16_t x = 0; x < end;) {
            std::wstring text;
            uint8_t attr = row[x].attr;
            for (; x < end && row[x].attr == attr; x++)
                text += static_cast<wchar_t>(cp437_to_unicode(row[x].ch));
            SetConsoleTextAttribute(session.user_buffer, attr);
            DWORD n;
            WriteConsoleW(session.user_buffer, text.data(), static_cast<DWORD>(text.size()), &n,
                          nullptr);
        }
        SetConsoleTextAttribute(session.user_buffer, session.user_attr);
        DWORD n;
        WriteConsoleW(session.user_buffer, L"\r\n", 2, &n, nullptr);
    }
}

// The name the program was started by, for messages: "QOR" for QOR.EXE.
std::string program_name()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string name;
    for (DWORD i = 0; i < n && i < MAX_PATH; i++) {
        wchar_t c = path[i];
        if (c == L'\\' || c == L'/' || c == L':')
            name.clear();
        else if (c == L'.')
            break;
        else
            name += c < 0x80 ? static_cast<char>(c) : '_';
    }
    return name.empty() ? "QOR" : name;
}

// A key read that can never be answered ends the run; it is no normal end.
[[noreturn]] void end_of_input()
{
    shutdown();
    write_all(GetStdHandle(STD_ERROR_HANDLE),
              program_name() + ": end of input while waiting for a key\r\n");
    ExitProcess(1);
}

// Alt and the keypad's digits type a character by its code, which comes
// with the release of Alt: the digits make no key of their own. (The grey
// cursor keys, ENHANCED_KEY, are no keypad digits.)
bool is_alt_keypad_digit(const KEY_EVENT_RECORD& k, const KeyPress& press)
{
    uint16_t scan = k.wVirtualScanCode;
    return press.alt && !(k.dwControlKeyState & ENHANCED_KEY) && scan >= 0x47 && scan <= 0x52 &&
           scan != 0x4A && scan != 0x4E;
}

// Waits for key presses on the console's input until one gives codes.
void read_console_keys()
{
    while (session.keys.empty()) {
        INPUT_RECORD records[16];
        DWORD n = 0;
        if (!ReadConsoleInputW(session.in, records, 16, &n))
            end_of_input();
        for (DWORD i = 0; i < n; i++) {
            if (records[i].EventType != KEY_EVENT)
                continue;
            const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
            if (!k.bKeyDown) {
                // A character typed as Alt and digits on the keypad comes
                // with the release of Alt.
                uint8_t code[2];
                if (k.wVirtualKeyCode == VK_MENU && k.uChar.UnicodeChar &&
                    dos_key_codes(KeyPress{0, k.uChar.UnicodeChar, false, false, false}, code) == 1)
                    session.keys.push_back(code[0]);
                continue;
            }
            DWORD state = k.dwControlKeyState;
            KeyPress press = {k.wVirtualScanCode, k.uChar.UnicodeChar, (state & SHIFT_PRESSED) != 0,
                              (state & kCtrlKeys) != 0,
                              (state & kAltKeys) != 0 && (state & kCtrlKeys) == 0};
            if (is_alt_keypad_digit(k, press))
                continue;
            uint8_t codes[2];
            int count = dos_key_codes(press, codes);
            for (WORD r = 0; r < (k.wRepeatCount ? k.wRepeatCount : 1); r++)
                session.keys.insert(session.keys.end(), codes, codes + count);
        }
    }
}

// Every byte of standard input is a key.
void read_input_bytes()
{
    char buf[256];
    DWORD n = 0;
    if (!ReadFile(session.in, buf, sizeof buf, &n, nullptr) || n == 0)
        end_of_input();  // the end of a file or pipe, or no input at all
    session.keys.insert(session.keys.end(), buf, buf + n);
}

}  // namespace

void shutdown()
{
    if (!session.started || session.ended)
        return;
    session.ended = true;
    flush();
    restore_console();
    if (session.buffer && session.buffer != session.user_buffer)
        leave_last_page();
    if (session.transcript) {
        session.transcript->finish(*session.screen);
        write_all(session.out, session.transcript->take());
    }
}

}  // namespace console::win32

namespace console::shared {

// The session's own steps (above), for the calls of the shared layer.
using namespace win32;

Screen& screen()
{
    if (!session.started)
        start();
    return *session.screen;
}

void output_done()
{
    if (session.ended)
        return;
    if (session.buffer)
        update_console();
    else if (session.transcript && session.transcript->pending() >= kTranscriptChunk)
        flush();
}

uint8_t next_key()
{
    screen();
    if (session.ended)
        end_of_input();  // after shutdown no key can come
    // The second code of an extended key, and keys read ahead, are there
    // at once; the screen is shown before a wait that would block.
    if (session.keys.empty()) {
        flush();
        if (session.keys_from_console)
            read_console_keys();
        else
            read_input_bytes();
    }
    uint8_t code = session.keys.front();
    session.keys.pop_front();
    return code;
}

// Keys from a pipe or a file give up at the third failed drive check.
uint8_t next_echoed_key()
{
    screen();
    if (!session.keys_from_console && piped_prompts_exhausted(&session.prompts)) {
        shutdown();
        std::string message =
            giving_up_message(program_name().c_str(), session.last_echoed, "console");
        write_all(GetStdHandle(STD_ERROR_HANDLE), message + "\r\n");
        ExitProcess(kNoValidDriveStatus);
    }
    uint8_t code = next_key();
    session.last_echoed = code;
    return code;
}

}  // namespace console::shared
