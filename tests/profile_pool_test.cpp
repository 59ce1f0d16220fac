// Profiles computed on worker threads come back in the order they were queued, each with the
// result that computing it alone gives, faults and profiles left uncomputed included.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "calc/batch/profile_pool.h"

namespace calc::batch {
namespace {

std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

std::vector<ProfileInput> random_profiles(int count) {
  std::mt19937 random(5);
  std::vector<ProfileInput> profiles;
  for (int k = 0; k < count; ++k) {
    ProfileInput in;
    in.name = "p" + std::to_string(k);
    in.rows = 2 + random() % 19;
    in.H = k % 50 == 0 ? 0.0f : 0.5f + static_cast<float>(random() % 1000) / 100;  // H = 0 faults
    in.B = static_cast<float>(random() % 500) / 10;
    in.Z = static_cast<float>(random() % 4) / 2;
    for (std::size_t i = 0; i < in.rows; ++i)
      in.points.hold(i + 1, {static_cast<float>(static_cast<int>(random() % 4000) - 500) / 1000,
                             in.H * static_cast<float>(i) / static_cast<float>(in.rows - 1)});
    if (k % 37 == 0) in.fault = "line 1, column 1: not a number";
    profiles.push_back(in);
  }
  return profiles;
}

TEST(ProfilePool, ResultsComeBackInOrderAsComputedAlone) {
  const std::vector<ProfileInput> profiles = random_profiles(2000);
  for (unsigned workers : {0u, 1u, 3u}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    ProfilePool pool(workers);
    std::size_t next = 0;
    const auto check = [&](const ProfilePool::Done& done) {
      ASSERT_LT(next, profiles.size());
      const ProfileInput& in = profiles[next++];
      EXPECT_EQ(done.in.name, in.name);
      if (!in.fault.empty()) {
        EXPECT_EQ(done.result.error, 0);
        EXPECT_EQ(bits(done.result.VM), bits(0.0f));
        return;
      }
      const ProfileResult alone = compute_profile(in);
      EXPECT_EQ(done.result.error, alone.error);
      EXPECT_EQ(bits(done.result.VM), bits(alone.VM));
      EXPECT_EQ(bits(done.result.ALFA), bits(alone.ALFA));
      EXPECT_EQ(bits(done.result.BETA), bits(alone.BETA));
      EXPECT_EQ(bits(done.result.covered), bits(alone.covered));
    };
    for (std::size_t k = 0; k < profiles.size(); ++k) {
      pool.submit(profiles[k]);
      // Now and then everything so far, as before a read of the input; else what is done.
      const bool all = k % 97 == 0;
      while (auto done = pool.take(all || pool.in_flight() >= ProfilePool::kWindow))
        check(*done);
      EXPECT_LE(pool.in_flight(), ProfilePool::kWindow);
    }
    while (auto done = pool.take(true))
      check(*done);
    EXPECT_EQ(next, profiles.size());
    EXPECT_EQ(pool.in_flight(), 0u);
  }
}

}  // namespace
}  // namespace calc::batch
