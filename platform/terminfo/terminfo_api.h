#pragma once
// The part of the terminfo library's interface (libtinfo.so.6) that the program uses: the
// functions, for their types only, and the few constants. Nothing here is linked: the library
// is opened when a terminal is taken and each entry point is looked up by its name
// (terminfo_library.h). tests/terminfo_api_test.cpp holds these against the library's
// own header wherever that is installed.

namespace platform::terminfo_api {

// The library's record of one terminal's entry; only ever handled by pointer.
struct TERMINAL;

// What setupterm() returns.
constexpr int kOk = 0;
constexpr int kErr = -1;

// Declared, never defined: decltype(&setupterm) is the type of the entry point.
int setupterm(const char* term, int fd, int* errret);
char* tigetstr(const char* capname);
int tigetflag(const char* capname);
// Parameters are ints; a string holding %s or %l would read one of them as a pointer.
char* tiparm(const char* str, ...);
TERMINAL* set_curterm(TERMINAL* nterm);
int del_curterm(TERMINAL* oterm);

}  // namespace platform::terminfo_api
