/*
 * Turns the arguments into one CommandLine value; help, version and refusals come back as text in
 * it for the caller to write. A first pass looks only for --batch, because that word decides which
 * of two grammars applies to the whole line. With it, a loop collects options and file names in
 * any order and stops at the first fault. Without it, at most one of the help and version options
 * is taken, and whatever is left over is refused. Both paths build their early results through the
 * same two small helpers, so each refusal ends with the same hint.
 */
#include "calc/arguments.h"

#include <string>
#include <string_view>

#include "calc/zones/zone_options.h"

namespace calc {

namespace {

// Returned as it stands by both grammars. Limits and defaults are spelled out here as plain text,
// such as the 64 threads that kMostJobs holds in calc/batch/batch_run.h, so a change to one of
// them has to be made here by hand as well.
constexpr std::string_view kHelp =
    "Usage: quelb [OPTION]\n"
    "  or:  quelb --batch [--extrapolate[=TOP/BOTTOM] [--exponent M|fit]]\n"
    "             [--format csv|json] [--plot FILE.svg] [--jobs N] [FILE...]\n"
    "  or:  quelb --batch --section [--extrapolate[=TOP/BOTTOM]] [--exponent M|fit]\n"
    "             [--format csv|json] [--plot FILE.svg] [FILE...]\n"
    "Mean velocity and the Coriolis (ALFA) and Boussinesq (BETA) coefficients of a\n"
    "measured velocity profile in a trapezoidal channel, by trapezoidal integration\n"
    "over the height.\n"
    "\n"
    "The program asks for the number of points N (up to 20), the water depth H (m),\n"
    "the bottom width B (m) and the side slope Z (horizontal to 1 vertical; 0 for a\n"
    "wide channel), then the N velocities V (m/s) and the N heights Y (m) above the\n"
    "bed, and shows the three results. Any answer but N to the last question prints\n"
    "them. Numbers take a decimal point, never a comma.\n"
    "\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the version and end\n"
    "  --             end the options: \"quelb --\" runs the dialogue; after --batch,\n"
    "                 every argument after it is a file, even one starting with -\n"
    "\n"
    "With --batch the program asks nothing: it reads the points of many profiles\n"
    "from CSV files (standard input when none is named, or for -), one row a point,\n"
    "the rows of a profile together, under a header naming the columns profile, H,\n"
    "B, Z, Y and V (any order and case, each perhaps with its unit, as \"V (m/s)\";\n"
    "other columns are passed over). Fields are separated by commas, by semicolons\n"
    "with decimal commas, or by tabs, or as a first line sep=X says. A file that is\n"
    "not UTF-8 is read as Windows-1252. Each profile is computed as the dialogue\n"
    "would, its points in the order of increasing height, and one row a profile is\n"
    "written: profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes; covered is\n"
    "(Y(N) - Y(1)) / H, status ok or the reason the profile was not computed, notes\n"
    "what else the data says.\n"
    "  --format csv|json  rows as CSV in the input's own form (the default), or as\n"
    "                 JSON Lines, one object a profile\n"
    "  --plot FILE.svg  also draw the first 12 profiles, V/VM against Y/H\n"
    "  --extrapolate[=TOP/BOTTOM]  also compute each profile over the whole depth,\n"
    "                 the unmeasured top and bottom extended by a law: TOP power,\n"
    "                 constant or 3-point, BOTTOM power or no-slip (power/power);\n"
    "                 ten columns before notes: top,bottom,exponent,VM_full,\n"
    "                 ALFA_full,BETA_full,Q_full,u_VM,u_ALFA,u_BETA, the u_ the\n"
    "                 spread of six combinations of the laws; with --plot, the\n"
    "                 profiles over the whole depth, V/VM_full against Y/H. The\n"
    "                 other columns keep the program's own rule\n"
    "  --exponent M|fit  with --extrapolate, the power laws' exponent, 0 < M <= 1\n"
    "                 (1/6), or fitted to each profile\n"
    "  --jobs N       compute on N threads (at most 64), the rows the same; 0, the\n"
    "                 default: one for each processor the program may use\n"
    "\n"
    "With --section the rows are the verticals of current-meter gaugings, under a\n"
    "header naming section (optional: without it the file is one section),\n"
    "station, depth, V and either Y (height above the bed) or D (depth below the\n"
    "surface); the rows of a vertical together, the verticals in the order of their\n"
    "stations. Each vertical is integrated over its whole depth, the unmeasured top\n"
    "and bottom extrapolated, and the section by the mid-section rule; one row a\n"
    "section: section,verticals,points,width,area,Q,V,ALFA,BETA,ALFA_across,\n"
    "max_panel_share,u_Q,u_ALFA,u_BETA,status,notes.\n"
    "  --extrapolate[=TOP/BOTTOM]  the laws of the unmeasured zones: TOP power,\n"
    "                 constant or 3-point, BOTTOM power or no-slip (power/power,\n"
    "                 also without the option: the verticals are always extended)\n"
    "  --exponent M|fit  the power laws' exponent, 0 < M <= 1 (1/6), or fitted;\n"
    "                 with --section it needs no --extrapolate\n"
    "  --plot FILE.svg  with --section, the first section computed, to scale\n"
    "\n"
    "Keys while an answer is typed: Left, Right, Home, End, Ctrl+Left, Ctrl+Right,\n"
    "Backspace, Delete, Insert (insert mode), Tab, Esc (erase the line), Ctrl+End\n"
    "(erase to the end), Ctrl+T (the function-key row), Enter (accept); Ctrl+C or\n"
    "Ctrl+Break ends the run.\n"
    "\n"
    "With standard input redirected each byte is a key, lines ending in CR, LF or\n"
    "CR LF; with standard output redirected the dialogue is written there, lines\n"
    "ending in CR LF.\n"
    "\n"
    "Environment:\n"
    "  QUELB_PRINTER  where the printed copy goes: cups:NAME (a CUPS printer),\n"
    "                 cups:NAME/INSTANCE, cups: (the default CUPS printer) or a\n"
    "                 device path; unset, the default CUPS printer, else /dev/lp0\n"
    "  LPDEST, PRINTER  the default CUPS printer, as for lp\n"
    "  CUPS_SERVER    the CUPS scheduler to ask\n"
    "  QUELB_PRINTER_TIMEOUT  whole seconds the printer is waited for, a device\n"
    "                 for each byte, a CUPS scheduler for each answer (10; 1 to\n"
    "                 3600); QUELB_CUPS_TIMEOUT, its earlier name, if it is unset\n"
    "  NO87           when set, its text is shown at start-up\n"
    "  TERM           the terminal's type, whose terminfo entry gives the sequences\n"
    "                 sent; unset, dumb, or an entry that cannot move the cursor:\n"
    "                 the dialogue a line at a time, each answer typed as a line\n"
    "  LC_ALL, LC_CTYPE, LANG  the terminal's character set: UTF-8, else the\n"
    "                 locale's own, with ASCII stand-ins for what it has not\n"
    "\n"
    "Exit status:\n"
    "  0      normal end; with --batch, every profile (or section) computed\n"
    "  1      with --batch, a profile (or section) that was not computed\n"
    "  2      a command line that is not understood; with --batch, a file that\n"
    "         cannot be read or the plot that cannot be written\n"
    "  5-255  the number of the error that ended the run: 6 Overflow, 9 Subscript\n"
    "         out of range, 11 Division by zero, 62 Input past end of file,\n"
    "         24 to 72 the printer's faults, 61 standard output full,\n"
    "         57 standard output failed\n"
    "  130    the break key\n"
    "  141    the reader of standard output went away\n"
    "  128+n  ended by signal n\n"
    "\n"
    "See quelb(1) for the whole description.\n";

// QUELB_VERSION has to be a macro that expands to a string literal: the three pieces are joined
// when the file is compiled.
constexpr std::string_view kVersionLine = "quelb " QUELB_VERSION "\n";

// Starts from a fresh CommandLine, so options gathered before the fault are dropped and
// batch_options keeps its defaults. A text of "unknown option '--x'" comes out as "unknown option
// '--x' (see quelb --help)".
CommandLine refused(std::string text) {
  CommandLine line;
  line.action = Action::kRefusal;
  line.text = std::move(text) + " (see quelb --help)";
  return line;
}

CommandLine answer(Action action, std::string_view text) {
  CommandLine line;
  line.action = action;
  line.text = text;
  return line;
}

// Compares the last four characters without regard to ASCII case, so "Plot.SVG" passes, and so
// does a bare ".svg". The size test has to come first: for a shorter name the subtraction below it
// would wrap around and substr would throw.
bool ends_in_svg(std::string_view name) {
  constexpr std::string_view kSvg = ".svg";
  if (name.size() < kSvg.size()) return false;
  const std::string_view end = name.substr(name.size() - kSvg.size());
  for (std::size_t k = 0; k < kSvg.size(); ++k) {
    const char c = end[k];
    // Only the name's character is folded, since kSvg is already in small letters. The ranges are
    // written out so that the result does not depend on the locale.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kSvg[k]) return false;
  }
  return true;
}

// Whether --batch stands among the options: before any "--", and not as the value of another
// option.
bool batch_asked(std::span<const char* const> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return false;
    if (arg == "--batch") return true;
    // Steps over the value, so in "--plot --batch" the second word is a value and does not select
    // the batch form. The list has to agree with the options for which parse_batch takes the next
    // argument. The "--plot=x.svg" form carries its value and fails these comparisons, so nothing
    // is skipped after it. When the option comes last, the extra step merely ends the loop.
    if (arg == "--format" || arg == "--plot" || arg == "--exponent" || arg == "--jobs") ++i;
  }
  return false;
}

// A batch command line: its options (--batch among them) before, among or after the file
// names, "--" ending the options.
CommandLine parse_batch(std::span<const char* const> args) {
  CommandLine line;
  line.action = Action::kBatch;
  batch::BatchOptions& options = line.batch_options;
  bool options_end = false;
  // Remembered until the loop is over, because --extrapolate or --section may come after
  // --exponent.
  bool exponent_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" and an empty argument are too short to be options and go to the files, as does
    // everything once "--" has been seen.
    const bool option = !options_end && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      options.files.emplace_back(arg);
      continue;
    }
    // Only the first "--" gets here; a second one fails the option test above and is taken as a
    // file name.
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // The form has already been chosen, so the word, even repeated, has no further effect.
    if (arg == "--batch") continue;
    // Help wins over whatever follows it and over the options already read, but a fault earlier on
    // the line has been refused by then. As the value of an option, as in "--plot -h", the word is
    // not seen here.
    if (arg == "-h" || arg == "--help") return answer(Action::kHelp, kHelp);
    // --format json and --format=json alike.
    std::string_view name = arg, value;
    bool has_value = false;
    // Splits at the first "=", so "--plot=a=b.svg" gives the value "a=b.svg". An argument with a
    // single dash is left whole.
    if (const std::size_t eq = arg.find('=');
        eq != std::string_view::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      // Kept apart from the value itself, so that "--plot=" counts as an empty value and does not
      // take the next argument instead.
      has_value = true;
    }
    if (name == "--section") {
      if (has_value) return refused("option '--section' takes no value");
      options.section = true;
      continue;
    }
    // Bare --extrapolate is power/power: its value only ever follows "=".
    if (name == "--extrapolate") {
      options.extrapolate = true;
      // Each occurrence replaces the laws as a whole: a bare --extrapolate after one with a value
      // brings the defaults back.
      const zones::MethodsChoice choice =
          has_value ? zones::parse_methods(value) : zones::MethodsChoice{};
      if (!choice.refusal.empty()) return refused(choice.refusal);
      options.methods = choice.methods;
      continue;
    }
    // Tested before a value is fetched, so a misspelt option is reported as unknown and not as
    // lacking a value. The message quotes the argument whole, with any "=" part.
    if (name != "--format" && name != "--plot" && name != "--exponent" && name != "--jobs")
      return refused("unknown option '" + std::string(arg) + "'");
    if (!has_value) {
      // The next argument is taken whatever it looks like, even "--" or "--batch", which is how
      // batch_asked steps over it too.
      if (i + 1 == args.size()) return refused("option '" + std::string(name) + "' needs a value");
      value = args[++i];
    }
    if (name == "--exponent") {
      const zones::ExponentChoice choice = zones::parse_exponent(value);
      if (!choice.refusal.empty()) return refused(choice.refusal);
      options.exponent = choice.exponent;
      exponent_given = true;
    } else if (name == "--plot") {
      if (value.empty()) return refused("option '--plot' needs a file name");
      if (!ends_in_svg(value))
        return refused("the plot's file '" + std::string(value) + "' does not end in .svg");
      options.plot = value;
    } else if (name == "--jobs") {
      // A whole number of threads; past kMostJobs it makes no difference.
      if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != value.npos)
        return refused("option '--jobs' takes a whole number of threads, not '" +
                       std::string(value) + "'");
      // Cannot throw or lose digits: the test above leaves one to nine decimal digits, at most
      // 999999999, which fits a 32-bit unsigned. Leading zeros count towards the nine, and "010"
      // is ten, not octal.
      options.jobs = static_cast<unsigned>(std::stoul(std::string(value)));
    } else if (value == "csv") {
      // Only --format is left at this point of the chain. The value is compared exactly, so "CSV"
      // is refused, as is an empty one.
      options.format = batch::Format::kCsv;
    } else if (value == "json") {
      options.format = batch::Format::kJson;
    } else {
      return refused("unknown format '" + std::string(value) + "', csv or json");
    }
  }
  // The exponent is that of the zones' power laws: on a profile's rows they are taken with
  // --extrapolate alone, and without it the exponent would be ignored; a gauging's verticals are
  // always integrated over their whole depth.
  if (exponent_given && !options.extrapolate && !options.section)
    return refused("option '--exponent' is taken with --extrapolate");
  return line;
}

}  // namespace

// Accepts an optional help or version option and an optional "--", in either case nothing more.
// Batch options given without --batch are refused as unknown, since this loop does not know them.
CommandLine parse_arguments(std::span<const char* const> args) {
  if (batch_asked(args)) return parse_batch(args);
  // Declared outside the loop because its final value tells the outcome: below args.size() it
  // marks the first argument that did not fit.
  std::size_t i = 0;
  bool options_end = false;
  Action action = Action::kDialogue;  // --help or --version, once
  for (; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && action == Action::kDialogue && (arg == "-h" || arg == "--help")) {
      // Once the action has changed, neither branch matches again, so in "--help --version" the
      // second word stops the loop.
      action = Action::kHelp;
    } else if (!options_end && action == Action::kDialogue && (arg == "-V" || arg == "--version")) {
      action = Action::kVersion;
    } else {
      break;
    }
  }
  if (i < args.size()) {
    // Only a dashed word in option position is called an option. "--foo" gives "unknown option
    // '--foo'", while "-", "-- --help" and "--help --foo" each give an "unexpected argument".
    const std::string_view arg = args[i];
    // An option this program does not have, or an argument where none is taken (a file name,
    // or anything after --help or --version).
    const bool unknown_option =
        !options_end && action == Action::kDialogue && arg.size() > 1 && arg[0] == '-';
    return refused(std::string(unknown_option ? "unknown option '" : "unexpected argument '") +
                   std::string(arg) + "'");
  }
  if (action == Action::kHelp) return answer(action, kHelp);
  if (action == Action::kVersion) return answer(action, kVersionLine);
  // The defaults of CommandLine stand for the dialogue, with an empty text.
  return {};
}

}  // namespace calc
