// The redirected-input keyboard on a real pipe: how line ends become keys, whether the keys are
// polled first or read straight away, and where the input ends.

#include "platform/keys/stream_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::StreamKeyboard;

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close_writer();
    close(fds_[0]);
  }
  int reader() const { return fds_[0]; }
  void write_all(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// One case: the input arrives in chunks, the reader catching up between two chunks (a pause),
// then the input ends. `keys` holds the character codes of the keys each chunk gives.
struct LineEndCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> keys;
};

std::string code_of(const console::Key& k) {
  EXPECT_EQ(k.name, console::KeyName::kChar);
  EXPECT_EQ(k.mods, console::kNoMod);
  return std::string(1, static_cast<char>(k.code));
}

const std::string kLong(4095, 'a');  // with a CR after it, the CR ends the first read of 4096

const LineEndCase kLineEndCases[] = {
    {"CR", {"1\r2\r"}, {"1\r2\r"}},
    {"LF", {"1\n2\n"}, {"1\r2\r"}},
    {"CR LF", {"1\r\n2\r\n"}, {"1\r2\r"}},
    {"CR, pause, LF", {"1\r", "\n2\r"}, {"1\r", "2\r"}},
    {"CR, pause, LF alone", {"1\r", "\n"}, {"1\r", ""}},
    {"LF at the very start", {"\n1"}, {"\r1"}},
    {"CR LF at the very start", {"\r\n"}, {"\r"}},
    {"two CRs then LF", {"\r\r\n"}, {"\r\r"}},
    {"LF CR", {"\n\r"}, {"\r\r"}},
    {"two LFs", {"\n\n"}, {"\r\r"}},
    {"CR LF LF", {"\r\n\n"}, {"\r\r"}},
    {"end of input after CR", {"1\r"}, {"1\r"}},
    {"end of input at once", {}, {}},
    {"other bytes are keys as they are",
     {std::string("\x03\t\x1b\0\xff\x7f", 6)},
     {std::string("\x03\t\x1b\0\xff\x7f", 6)}},
    {"CR LF across two reads", {kLong + "\r\n"}, {kLong + "\r"}},
};

// The line editor polls before it reads: every key is announced by key_waiting, and a dropped
// line feed is never announced.
void polled_keys(const LineEndCase& c) {
  Pipe p;
  StreamKeyboard keys(p.reader());
  EXPECT_FALSE(keys.key_waiting());
  for (std::size_t i = 0; i < c.chunks.size(); ++i) {
    p.write_all(c.chunks[i]);
    std::string got;
    while (keys.key_waiting()) {
      const std::optional<console::Key> k = keys.read_key();
      ASSERT_TRUE(k.has_value());
      got += code_of(*k);
    }
    EXPECT_EQ(got, c.keys[i]) << "chunk " << i;
  }
  p.close_writer();
  EXPECT_FALSE(keys.key_waiting());
  EXPECT_FALSE(keys.read_key().has_value());
  EXPECT_FALSE(keys.read_key().has_value()) << "the end of the input is for good";
}

// Keys read without polling: the reader blocks, and the dropped line feed is skipped inside the
// read.
void read_keys(const LineEndCase& c) {
  Pipe p;
  StreamKeyboard keys(p.reader());
  for (std::size_t i = 0; i < c.chunks.size(); ++i) {
    p.write_all(c.chunks[i]);
    if (i + 1 == c.chunks.size()) p.close_writer();
    std::string got;
    for (std::size_t n = 0; n < c.keys[i].size(); ++n) {
      const std::optional<console::Key> k = keys.read_key();
      ASSERT_TRUE(k.has_value());
      got += code_of(*k);
    }
    EXPECT_EQ(got, c.keys[i]) << "chunk " << i;
  }
  p.close_writer();
  EXPECT_FALSE(keys.read_key().has_value());
}

TEST(StreamKeyboard, LineEnds) {
  for (const LineEndCase& c : kLineEndCases) {
    SCOPED_TRACE(c.name);
    polled_keys(c);
    read_keys(c);
  }
}

// Dropping the waiting keys drops the bytes that have arrived, and the line-end rule goes on
// from the last of them: a line feed after dropped bytes is a key of its own, one right after a
// dropped carriage return is not.
TEST(StreamKeyboard, DiscardDropsTheBytesThatHaveArrived) {
  Pipe p;
  StreamKeyboard keys(p.reader());
  p.write_all("\r");
  ASSERT_EQ(keys.read_key(), console::Key::character(13));
  p.write_all("xyz");
  ASSERT_TRUE(keys.key_waiting());
  keys.discard_waiting();
  EXPECT_FALSE(keys.key_waiting());
  p.write_all("\n");
  EXPECT_EQ(keys.read_key(), console::Key::character(13));
  p.write_all("5\r");
  keys.discard_waiting();
  p.write_all("\n6");
  p.close_writer();
  EXPECT_EQ(keys.read_key(), console::Key::character('6'));
  EXPECT_FALSE(keys.read_key().has_value());
}

// A pipe left non-blocking by whoever shares it has no byte while its writer is behind (EAGAIN):
// that is no end of the input, the keys come as they are written.
TEST(StreamKeyboard, AWriterBehindOnANonBlockingPipeIsNoEndOfInput) {
  Pipe p;
  fcntl(p.reader(), F_SETFL, fcntl(p.reader(), F_GETFL) | O_NONBLOCK);
  std::string sent;
  for (int k = 0; sent.size() < 20000; ++k)
    sent += std::to_string(k) + "\r";
  std::thread writer([&] {
    // One byte at a time: the reader empties the pipe long before the input ends.
    for (const char c : sent)
      p.write_all(std::string(1, c));
    p.close_writer();
  });
  StreamKeyboard keys(p.reader());
  std::string got;
  while (const std::optional<console::Key> k = keys.read_key())
    got += code_of(*k);
  writer.join();
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}

}  // namespace

// A wait outside a read (the printer's) takes the break byte from what has arrived, wherever it
// stands, and leaves every other byte to the reads that follow, in order.
TEST(StreamKeyboard, TakingTheBreakLeavesTheOtherBytes) {
  Pipe p;
  StreamKeyboard keys(p.reader());
  p.write_all(
      "ab\x03"
      "c\r");
  EXPECT_TRUE(keys.take_typed_break());
  EXPECT_FALSE(keys.take_typed_break());
  p.close_writer();
  std::string rest;
  while (const std::optional<console::Key> k = keys.read_key())
    rest += code_of(*k);
  EXPECT_EQ(rest, "abc\r");
}
