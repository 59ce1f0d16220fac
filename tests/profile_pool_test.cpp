// Profiles worked on side by side come back in the order they were queued, each with the row
// that working on it alone gives, faults and profiles left uncomputed included, and no more in
// flight than the window lets be.

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "calc/batch/profile_pool.h"
#include "tests/support/child_process.h"

namespace calc::batch {
namespace {

// A profile's text as the reader would hand it over, from its numbers' text.
ProfileText text_of(const std::string& name, const std::vector<std::string>& H_B_Z_Y_V) {
  ProfileText t;
  t.name = name;
  t.column_of = {1, 2, 3, 4, 5, 6};
  for (std::size_t r = 0; r * 5 < H_B_Z_Y_V.size(); ++r) {
    RowText& row = t.held.emplace_back();
    row.line = static_cast<long>(r + 2);
    row.fields[kProfile].present = true;
    for (int k = kH; k < kColumns; ++k) {
      const std::string& field = H_B_Z_Y_V[r * 5 + static_cast<std::size_t>(k - kH)];
      row.fields[k] = {static_cast<std::uint32_t>(t.text.size()), 0,
                       static_cast<std::uint8_t>(field.size()), true};
      t.text += field;
    }
  }
  t.rows = t.held.size();
  return t;
}

std::vector<ProfileText> random_profiles(int count) {
  std::mt19937 random(5);
  std::vector<ProfileText> profiles;
  for (int k = 0; k < count; ++k) {
    const std::size_t rows = 1 + random() % 20;
    const std::string H = k % 50 == 0 ? "0" : std::to_string(1 + random() % 1000) + "E-2";
    const std::string B = std::to_string(random() % 500) + "E-1", Z = std::to_string(random() % 3);
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < rows; ++i) {
      fields.insert(fields.end(), {H, B, Z, std::to_string(i * 7 + random() % 7) + "E-3",
                                   std::to_string(static_cast<int>(random() % 4000) - 500)});
    }
    if (k % 37 == 0) fields.back() = "fast";  // a fault
    profiles.push_back(text_of("p" + std::to_string(k), fields));
    profiles.back().name += std::string(k % 101 == 0 ? 100000 : 0, 'x');  // bytes in flight
  }
  return profiles;
}

TEST(ProfilePool, RowsComeBackInOrderAsMadeAlone) {
  const std::vector<ProfileText> profiles = random_profiles(3000);
  const ResultWriter writer(Format::kCsv, ',', '.');
  std::vector<std::string> alone;
  for (const ProfileText& t : profiles)
    alone.push_back(work_on_profile(t, writer).line);
  for (unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    ProfilePool pool(threads, writer);
    std::size_t next = 0;
    const auto check = [&](const ProfileRow& done) {
      ASSERT_LT(next, profiles.size());
      EXPECT_EQ(done.line, alone[next]);
      EXPECT_EQ(done.in.name, profiles[next].name);
      ++next;
    };
    for (std::size_t k = 0; k < profiles.size(); ++k) {
      ProfileText text = profiles[k];
      pool.submit(text);
      // Now and then everything so far, as before a wait for input; else what is done.
      const bool all = k % 97 == 0;
      while (const ProfileRow* done = pool.take(all || pool.full()))
        check(*done);
      EXPECT_FALSE(pool.full());
      EXPECT_LE(pool.in_flight(), ProfilePool::kBatch * ProfilePool::kMostBatches);
    }
    while (const ProfileRow* done = pool.take(true))
      check(*done);
    EXPECT_EQ(next, profiles.size());
    EXPECT_EQ(pool.in_flight(), 0u);
  }
}

// Threads the system will not start leave the work to those it did, and to the caller's: a
// user at the limit of its processes gets every row all the same.
TEST(ProfilePool, ThreadsThatCannotStartAreDoneWithout) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become a user with a process limit";
  const std::vector<ProfileText> profiles = random_profiles(300);
  const ResultWriter writer(Format::kCsv, ',', '.');
  std::vector<std::string> alone;
  for (const ProfileText& t : profiles)
    alone.push_back(work_on_profile(t, writer).line);
  const pid_t child = quelb_test::start_child({}, [&] {
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    ProfilePool pool(8, writer);
    std::size_t next = 0;
    for (const ProfileText& t : profiles) {
      ProfileText text = t;
      pool.submit(text);
      while (const ProfileRow* done = pool.take(pool.full()))
        if (done->line != alone[next++]) _exit(1);
    }
    while (const ProfileRow* done = pool.take(true))
      if (done->line != alone[next++]) _exit(1);
    _exit(next == profiles.size() ? 0 : 2);
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(
      quelb_test::wait_child(child, std::chrono::steady_clock::now() + std::chrono::seconds(60))
          .status,
      0);
}

}  // namespace
}  // namespace calc::batch
