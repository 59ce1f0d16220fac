#pragma once
// What the terminal named by TERM can do, from its terminfo entry: the strings the renderer
// sends for each of its jobs, padding taken out, and the ways the terminal's family differs
// from others. Parameterised strings stay in terminfo's own language and are filled in by
// expand() (the terminfo library's own expansion for an entry's strings). An empty string
// means the terminal has no such thing and the renderer does without it.
//
// The defaults are the built-in set, xterm's, which a TERM without an entry gets, and so does
// a TERM whose entry addresses the cursor as xterm does (ESC [) when the terminfo library is
// not installed.

#include <string>
#include <string_view>

#include "platform/terminfo/terminfo_library.h"

namespace platform {

struct TerminalCapabilities {
  // TERM named an entry in the terminfo database.
  bool has_entry = false;
  // The cursor can be put anywhere (cup). False for TERM unset or dumb, for an entry without
  // cursor addressing or marked hardcopy or generic (hc, gn), and without the terminfo library
  // for an entry whose cursor addressing is not xterm's kind; such a terminal still carries the
  // built-in strings.
  bool addressable = true;
  // Writing the last column moves the cursor on at once, and a write on the last row scrolls
  // (am without xenl), and autowrap cannot be turned off: that column is never written.
  bool wraps_at_last_column = false;

  std::string attributes_off = "\x1b[m";               // sgr0
  std::string autowrap_off = "\x1b[?7l";               // rmam
  std::string autowrap_on = "\x1b[?7h";                // smam
  std::string scroll_region = "\x1b[%i%p1%d;%p2%dr";   // csr: top, bottom from 0
  std::string clear_screen = "\x1b[H\x1b[2J";          // clear: erases and homes the cursor
  std::string clear_to_eol = "\x1b[K";                 // el
  std::string cursor_address = "\x1b[%i%p1%d;%p2%dH";  // cup: row, column from 0
  std::string cursor_home = "\x1b[H";                  // home
  std::string column_address = "\x1b[%i%p1%dG";        // hpa: column from 0
  std::string cursor_up = "\x1b[A";                    // cuu1
  std::string cursor_up_n = "\x1b[%p1%dA";             // cuu
  std::string cursor_down_n = "\x1b[%p1%dB";           // cud
  std::string cursor_right = "\x1b[C";                 // cuf1
  std::string cursor_right_n = "\x1b[%p1%dC";          // cuf
  std::string cursor_left = "\b";                      // cub1
  std::string cursor_left_n = "\x1b[%p1%dD";           // cub
  std::string bell = "\a";                             // bel
  std::string cursor_invisible = "\x1b[?25l";          // civis
  std::string cursor_normal = "\x1b[?25h";             // cnorm
  // The two shapes of the line editor's cursor (Ss with 3 and 1, or the Linux console's sizes)
  // and the shape handed back at the end (Se); empty where the terminal has no shapes.
  std::string underline_cursor = "\x1b[3 q";
  std::string block_cursor = "\x1b[1 q";
  std::string default_cursor = "\x1b[0 q";
  // The terminal is asked at start for the shape in effect (a request for the status of
  // ESC [ n SP q), which is handed back at the end where it answers: xterm's family, and an
  // entry whose own reset is only the generic ESC [ 0 SP q.
  bool asks_cursor_shape = true;
  // Keypad transmit mode, on while the program runs (smkx) and off at the end (rmkx).
  std::string keypad_on;
  std::string keypad_off;
  // The terminal is asked at start for its key forms and cursor shape where its replies come
  // back: a terminal whose cursor addressing is a CSI sequence (ESC [), as the queries are, but
  // not the Linux console, which has neither key form and takes some of the queries for other
  // requests.
  bool answers_queries = true;
  // Its keypad Enter sends LF in every keypad mode (alacritty): without a key form, LF
  // accepts as well.
  bool line_feed_is_enter = false;
  // Fills in the parameters of the entry's strings; null for the built-in set, whose own forms
  // are filled in without it. Loaded once and never unloaded.
  const TerminfoLibrary* library = nullptr;

  // `cap`, one of the strings above, with parameters p1 and p2 put in.
  std::string expand(std::string_view cap, int p1 = 0, int p2 = 0) const;
};

// The capabilities of the terminal type `term` (TERM's value; null when unset), looked up in
// the terminfo database (terminfo_file.h finds the entry, `library` reads its strings) without a
// word on any output; null for `library` (the terminfo library is missing or incomplete) gives
// an entry the built-in set where its cup begins with ESC [, and line mode otherwise.
//
//   no entry (or TERM unset)   the built-in set; TERM unset or "dumb" is not addressable
//   hardcopy or generic        not addressable (hc: a printing terminal; gn: "unknown", an
//                              editor's shell buffer)
//   xterm, xterm-*             the built-in set, made for that family, with the entry's
//                              keypad mode (smkx, rmkx) and its Se as the shape handed back
//                              where the terminal does not report its own at start
//   linux*                     the entry's strings with the console's own cursor forms:
//                              ESC [ ? 2 c underline, ESC [ ? 4 c lower half block, ESC [ ? 0 c
//                              its default; ESC [ ? 25 l / h for visibility
//   any other entry            the entry's strings; cursor shapes only from its Ss and Se; the
//                              queries only where its cup begins with ESC [ (not vt52, adm3a)
//   an entry without cup       not addressable, and the built-in set
//   alacritty*                 LF is Enter too
TerminalCapabilities capabilities_for(const char* term, const TerminfoLibrary* library);

// The same through the system's terminfo library, libtinfo.so.6, opened on the first call.
TerminalCapabilities capabilities_for(const char* term);

}  // namespace platform
