// The batch form against the dialogue. Thousands of random profiles (2 to 23 points, numbers of
// 1 to 7 significant digits, reverse flow, faults, heights from the bed up, from the surface
// down or in no order) go through `quelb --batch` in one run, on one thread, and again on 2 and
// 8, which must write the same bytes. Each row's numbers, read back through the program's own
// reading, must be the very singles that the dialogue stores for the same typed answers, the
// heights typed from the bed up (the dialogue run in-process on a scripted keyboard, where its
// stored singles can be looked at), and those of the exact model; a profile that faults must
// fault with the dialogue's error, and one whose heights go both ways is not computed. The
// dialogue's screen shows its results rounded by the template only, so for a share of the
// profiles the dialogue is also run through a pipe and its transcript compared, byte for byte,
// with the report made from the batch's singles.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/dialogue.h"
#include "calc/report.h"
#include "console/console.h"
#include "console/numbers/number_scan.h"
#include "tests/support/csv_fields.h"
#include "tests/support/doubles.h"
#include "tests/support/program_run.h"
#ifdef QUELB_HAVE_GMP
#include "tests/support/integration_model.h"
#endif

namespace calc {
namespace {

struct Typed {
  std::string N, H, B, Z;
  std::vector<std::string> V, Y;
  enum class Order { kUp, kDown, kNone } order = Order::kUp;
};

float typed_value(const std::string& text) {
  return console::scan_number(text).value;
}

std::string number_typed(std::mt19937_64& rng) {
  const int digits = std::uniform_int_distribution<int>(1, 7)(rng);
  long m = std::uniform_int_distribution<long>(1, 9)(rng);
  for (int d = 1; d < digits; ++d)
    m = m * 10 + static_cast<long>(rng() % 10);
  const int e = std::uniform_int_distribution<int>(-digits - 2, 3 - digits)(rng);
  return std::to_string(m) + "E" + std::to_string(e);
}

Typed random_profile(std::mt19937_64& rng) {
  Typed t;
  int n = std::uniform_int_distribution<int>(2, 20)(rng);
  if (rng() % 50 == 0) n = 21 + static_cast<int>(rng() % 3);  // beyond the columns
  t.N = std::to_string(n);
  t.H = rng() % 60 == 0 ? "0" : number_typed(rng);
  t.B = number_typed(rng);
  t.Z = rng() % 4 == 0 ? "0" : number_typed(rng);
  for (int k = 0; k < n; ++k) {
    std::string v = number_typed(rng);
    if (rng() % 8 == 0) v = "-" + v;
    if (rng() % 300 == 0) v = "1E20";  // W2 overflows
    t.V.push_back(v);
    t.Y.push_back(k > 0 && rng() % 10 == 0 ? t.Y.back() : number_typed(rng));
  }
  // Heights from the bed up, a sixth from the surface down, one in twenty as they come (which
  // nearly always go both ways).
  const auto up = [](const std::string& a, const std::string& b) {
    return typed_value(a) < typed_value(b);
  };
  const unsigned order = rng() % 60;
  if (order >= 3) std::stable_sort(t.Y.begin(), t.Y.end(), up);
  if (order >= 3 && order < 13) {
    std::reverse(t.Y.begin(), t.Y.end());
    t.order = Typed::Order::kDown;
  }
  if (order < 3) t.order = Typed::Order::kNone;
  return t;
}

// Whether the heights, as singles, go both ways; those that only go down are typed reversed.
bool both_ways(const Typed& t) {
  int direction = 0;
  for (std::size_t k = 1; k < t.Y.size(); ++k) {
    const float a = typed_value(t.Y[k - 1]), b = typed_value(t.Y[k]);
    const int step = b > a ? 1 : b < a ? -1 : 0;
    if (step != 0 && direction != 0 && step != direction) return true;
    if (step != 0) direction = step;
  }
  return false;
}

bool only_down(const Typed& t) {
  bool down = false;
  for (std::size_t k = 1; k < t.Y.size(); ++k) {
    const float a = typed_value(t.Y[k - 1]), b = typed_value(t.Y[k]);
    if (b > a) return false;
    down = down || b < a;
  }
  return down;
}

// The answers as the dialogue takes them: the heights from the bed up.
Typed typed_up(Typed t) {
  if (t.V.size() <= 20 && only_down(t)) {
    std::reverse(t.V.begin(), t.V.end());
    std::reverse(t.Y.begin(), t.Y.end());
  }
  return t;
}

std::string answers(const Typed& t, const char* print_answer) {
  std::string keys = t.N + "\r" + t.H + "\r" + t.B + "\r" + t.Z + "\r";
  for (const std::string& v : t.V)
    keys += v + "\r";
  for (const std::string& y : t.Y)
    keys += y + "\r";
  return keys + print_answer + "\r";
}

// A console on virtual devices, standard input and output redirected as through a pipe.
struct Dialogue {
  quelb_test::ScriptedKeyboard keys;
  console::NullDisplay display;
  quelb_test::StringSink out;
  quelb_test::MemoryPrinter printer;
  console::Console con{console::Devices{.keyboard = keys,
                                        .display = display,
                                        .std_out = out,
                                        .printer = printer,
                                        .stdin_redirected = true,
                                        .stdout_redirected = true,
                                        .final_pause_ms = 0}};
};

struct Stored {
  Profile p;
  std::uint16_t error = 0;
};

Stored dialogue(const Typed& t) {
  Dialogue d;
  d.keys.push_text(answers(t, "N"));
  Stored s;
  try {
    run_program(d.con, s.p);
  } catch (const console::ProgramEnding& e) {
    s.error = e.error_code;
  }
  return s;
}

// The transcript of the dialogue's screen for the batch's results: the report block made from
// them, as run_program shows it after the last height.
std::string report_of(float VM, float ALFA, float BETA) {
  Dialogue d;
  d.keys.push_text("N\r");
  Profile p;
  p.VM = VM;
  p.ALFA = ALFA;
  p.BETA = BETA;
  report(d.con, p);
  return d.out.text;
}

float read_back(const std::string& text) {
  const console::NumberScan scan = console::scan_number(text);
  EXPECT_EQ(scan.error, 0) << text;
  EXPECT_EQ(scan.stop, text.size()) << text;
  return scan.value;
}

std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

TEST(BatchDialogue, RandomProfilesStoreTheDialoguesSingles) {
  std::mt19937_64 rng(20260117);
  constexpr int kProfiles = 3000;
  std::vector<Typed> profiles;
  std::string csv = "profile,H,B,Z,Y,V\n";
  for (int k = 0; k < kProfiles; ++k) {
    profiles.push_back(random_profile(rng));
    const Typed& t = profiles.back();
    for (std::size_t i = 0; i < t.V.size(); ++i)
      csv += "p" + std::to_string(k) + "," + t.H + "," + t.B + "," + t.Z + "," + t.Y[i] + "," +
             t.V[i] + "\n";
  }
  quelb_test::RunOptions options;
  options.args = {"--batch", "--jobs", "1"};
  const quelb_test::Outcome batch = quelb_test::run_quelb(csv, options);
  ASSERT_TRUE(batch.exited);
  EXPECT_EQ(batch.status, 1);  // some profiles fault
  // The same bytes whatever the number of threads computing.
  for (const char* jobs : {"2", "8"}) {
    options.args = {"--batch", "--jobs", jobs};
    const quelb_test::Outcome threaded = quelb_test::run_quelb(csv, options);
    EXPECT_EQ(threaded.status, batch.status) << jobs;
    EXPECT_TRUE(threaded.out == batch.out) << "--jobs " << jobs << " wrote other rows";
  }
  std::vector<std::string> rows;
  std::stringstream lines(batch.out);
  for (std::string line; std::getline(lines, line);)
    rows.push_back(line);
  ASSERT_EQ(rows.size(), kProfiles + 1u);
  EXPECT_EQ(rows[0], "profile,N,H,B,Z,VM,ALFA,BETA,covered,status,notes");

  int faulted = 0, piped = 0, unordered = 0, reversed = 0;
  for (int k = 0; k < kProfiles; ++k) {
    const Typed& in_file = profiles[static_cast<std::size_t>(k)];
    const std::vector<std::string> f =
        quelb_test::csv_fields(rows[static_cast<std::size_t>(k) + 1]);
    SCOPED_TRACE(testing::Message() << "profile " << k << ": " << rows[k + 1]);
    ASSERT_EQ(f.size(), 11u);
    EXPECT_EQ(f[0], "p" + std::to_string(k));
    EXPECT_EQ(f[1], in_file.N);
    if (in_file.V.size() <= 20 && both_ways(in_file)) {
      ++unordered;
      EXPECT_TRUE(f[9].starts_with("error: line ")) << f[9];
      EXPECT_NE(f[9].find(": Y is not "), std::string::npos) << f[9];
      EXPECT_EQ(f[5] + f[6] + f[7] + f[8], "");
      continue;
    }
    const Typed t = typed_up(in_file);
    const bool turned = t.Y != in_file.Y;
    reversed += turned;
    EXPECT_EQ(turned,
              f[10].find("points reversed (given from the surface down)") != std::string::npos);
    const Stored s = dialogue(t);
    if (s.error != 0) {
      ++faulted;
      EXPECT_EQ(f[9], "error " + std::to_string(s.error) + ": " +
                          std::string(console::message_catalogue(s.error)));
      EXPECT_EQ(f[5] + f[6] + f[7] + f[8], "");
      continue;
    }
    ASSERT_EQ(f[9], "ok");
    const float VM = read_back(f[5]), ALFA = read_back(f[6]), BETA = read_back(f[7]);
    EXPECT_EQ(bits(read_back(f[2])), bits(s.p.H));
    EXPECT_EQ(bits(read_back(f[3])), bits(s.p.B));
    EXPECT_EQ(bits(read_back(f[4])), bits(s.p.Z));
    EXPECT_EQ(bits(VM), bits(s.p.VM));
    EXPECT_EQ(bits(ALFA), bits(s.p.ALFA));
    EXPECT_EQ(bits(BETA), bits(s.p.BETA));
    const float n = static_cast<float>(t.V.size());
    const float covered = static_cast<float>(
        (console::Real(s.p.Y[t.V.size()]) - console::Real(s.p.Y[1])) / console::Real(s.p.H));
    if (std::isfinite(covered)) {
      EXPECT_EQ(bits(read_back(f[8])), bits(covered));
    }

#ifdef QUELB_HAVE_GMP
    // The exact model on the same stored singles (where the build has GMP: not on the ARM build).
    integration_model::Input in{n, s.p.H, s.p.B, s.p.Z, {}};
    for (std::size_t i = 1; i <= t.V.size(); ++i)
      in.points.push_back({s.p.V[i], s.p.Y[i]});
    const integration_model::Model m = integration_model::modelled(in);
    EXPECT_EQ(m.error, 0);
    EXPECT_EQ(bits(m.VM), bits(VM));
    EXPECT_EQ(bits(m.ALFA), bits(ALFA));
    EXPECT_EQ(bits(m.BETA), bits(BETA));
#else
    (void)n;
#endif

    // Every twentieth profile through a pipe: the transcript ends with the report the batch's
    // singles make, then the print question answered N.
    if (k % 20 == 0) {
      ++piped;
      const quelb_test::Outcome run = quelb_test::run_quelb(answers(t, "N"));
      const std::string tail = report_of(VM, ALFA, BETA);
      ASSERT_GE(run.out.size(), tail.size());
      EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(faulted, 20);
  EXPECT_LT(faulted, 400);
  EXPECT_GT(piped, 100);
  EXPECT_GT(unordered, 60);
  EXPECT_GT(reversed, 300);
}

}  // namespace
}  // namespace calc
