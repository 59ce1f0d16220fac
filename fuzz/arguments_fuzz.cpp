// parse_arguments on any command line (arguments split at NUL bytes): the dialogue runs only
// without arguments, the batch form only with --batch among the options, every refusal is shown
// as one line without a control character, and an answer is the usage text or the version.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/arguments.h"
#include "console/shown_text.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  if (size > 0) {
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        words.emplace_back();
      } else {
        words.back() += static_cast<char>(data[i]);
      }
    }
  }
  std::vector<const char*> args;
  for (const std::string& w : words)
    args.push_back(w.c_str());
  const calc::CommandLine line = calc::parse_arguments(args);
  switch (line.action) {
    case calc::Action::kDialogue:
      FUZZ_CHECK(line.text.empty());
      for (const std::string& w : words)
        FUZZ_CHECK(w == "--");
      return 0;
    case calc::Action::kBatch: {
      // --batch stands among the words before any "--".
      FUZZ_CHECK(line.text.empty());
      bool asked = false;
      for (const std::string& w : words) {
        if (w == "--") break;
        asked = asked || w == "--batch";
      }
      FUZZ_CHECK(asked);
      return 0;
    }
    case calc::Action::kRefusal: {
      FUZZ_CHECK(args.size() > 0);
      FUZZ_CHECK(line.text.ends_with(" (see quelb --help)"));
      // As standard error gets it: one line, no control character; for a reader whose
      // character set is not UTF-8, printable ASCII alone.
      for (const console::ShownCharset charset :
           {console::ShownCharset::kUtf8, console::ShownCharset::kAscii}) {
        const std::string shown = console::program_line(line.text, charset);
        FUZZ_CHECK(shown.starts_with("quelb: ") && shown.ends_with(" (see quelb --help)\n"));
        for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
          const unsigned char c = static_cast<unsigned char>(shown[i]);
          FUZZ_CHECK(c >= 32 && c != 127);
          if (charset == console::ShownCharset::kAscii) FUZZ_CHECK(c < 127);
        }
      }
      return 0;
    }
    case calc::Action::kHelp:
      FUZZ_CHECK(line.text.starts_with("Usage: quelb"));
      return 0;
    case calc::Action::kVersion:
      FUZZ_CHECK(line.text.starts_with("quelb "));
      return 0;
  }
  FUZZ_CHECK(false);
  return 0;
}
