// The program's entry: the device-error hook, then the form of the command
// line. Each build's main hands its command line here unchanged.
#pragma once

// argc and argv as main receives them; never returns, every form ends the
// run itself.
[[noreturn]] void qor_main(int argc, char* argv[]);
