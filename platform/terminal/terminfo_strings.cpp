/*
 * Turns terminfo strings into the bytes to send, in two separate steps. strip_padding() removes
 * the delays; expand_capability() runs a string through a small stack machine, where step()
 * carries out one % sequence at a time and skip() jumps over the branches of a condition that are
 * not taken. Malformed input reports no error: a missing operand counts as 0, and an unknown
 * sequence stops the run with the output made so far.
 */
#include "platform/terminal/terminfo_strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <limits>
#include <vector>

namespace platform {

std::string strip_padding(std::string_view cap) {
  std::string out;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      // $< digits, a point, * and / > is a delay; anything else is text.
      std::size_t j = i + 2;
      while (j < cap.size() && (std::isdigit(static_cast<unsigned char>(cap[j])) || cap[j] == '.' ||
                                cap[j] == '*' || cap[j] == '/'))
        ++j;
      // A delay needs something between the brackets: $<5> goes, while $<> and an unclosed $<5
      // stay as text. Setting i to the '>' lets the loop's own ++i step past it.
      if (j < cap.size() && cap[j] == '>' && j > i + 2) {
        i = j;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

namespace {

// One object serves one expansion: the variables start at zero, so even those named A to Z do not
// last into the next call. With p1 4 and p2 9, ESC[%i%p1%d;%p2%dH first raises them to 5 and 10,
// then pushes and prints each in turn, giving ESC[5;10H.
class Expander {
 public:
  Expander(std::string_view cap, int p1, int p2) : cap_(cap) {
    params_[0] = p1;
    params_[1] = p2;
  }

  std::string run() {
    while (i_ < cap_.size()) {
      const char c = cap_[i_++];
      if (c != '%') {
        out_ += c;
      } else if (!step()) {
        break;
      }
    }
    return out_;
  }

 private:
  int pop() {
    if (stack_.empty()) return 0;
    const int v = stack_.back();
    stack_.pop_back();
    return v;
  }
  void push(int v) { stack_.push_back(v); }
  bool more() const { return i_ < cap_.size(); }

  // One % sequence, after the %; false on one it does not know.
  bool step() {
    if (!more()) return false;
    const char c = cap_[i_++];
    switch (c) {
      case '%':
        out_ += '%';
        return true;
      case 'c':
        out_ += static_cast<char>(pop());
        return true;
      case 'p':
        if (!more() || cap_[i_] < '1' || cap_[i_] > '9') return false;
        push(params_[static_cast<std::size_t>(cap_[i_++] - '1')]);
        return true;
      case 'P':
      case 'g':
        return variable(c == 'P');
      case '\'':
        if (i_ + 1 >= cap_.size() || cap_[i_ + 1] != '\'') return false;
        push(static_cast<unsigned char>(cap_[i_]));
        i_ += 2;
        return true;
      case '{': {
        int v = 0;
        // With v held at 1 << 24, ten times v plus a digit still fits an int, however many digits
        // follow.
        while (more() && std::isdigit(static_cast<unsigned char>(cap_[i_])))
          v = std::min(v * 10 + (cap_[i_++] - '0'), 1 << 24);
        if (!more() || cap_[i_] != '}') return false;
        ++i_;
        push(v);
        return true;
      }
      case 'l':
        pop();
        push(0);  // the parameters are numbers: no string has a length here
        return true;
      case 'i':
        params_[0] = static_cast<int>(static_cast<unsigned>(params_[0]) + 1);
        params_[1] = static_cast<int>(static_cast<unsigned>(params_[1]) + 1);
        return true;
      case '!':
        push(!pop());
        return true;
      case '~':
        push(~pop());
        return true;
      case '?':
        return true;
      case 't':
        // In %? a %t b %e c %t d %e f %; a false a resumes after the first %e, so c is tested
        // next; once b has run, the %e behind it skips everything up to the %;.
        if (pop() == 0) skip(true);
        return true;
      case 'e':
        skip(false);  // the end of a part that was taken
        return true;
      case ';':
        return true;
      default:
        // Operators win over printf flags, so %-5d is a subtraction followed by the text 5d, and a
        // left-aligned number is written %:-5d. For other characters i_ steps back, so that
        // format() reads this one again.
        if (binary(c)) return true;
        --i_;
        return format();
    }
  }

  bool variable(bool set) {
    if (!more()) return false;
    const char name = cap_[i_++];
    int* slot = nullptr;
    if (name >= 'a' && name <= 'z') slot = &dynamic_[static_cast<std::size_t>(name - 'a')];
    if (name >= 'A' && name <= 'Z') slot = &fixed_[static_cast<std::size_t>(name - 'A')];
    if (slot == nullptr) return false;
    if (set) {
      *slot = pop();
    } else {
      push(*slot);
    }
    return true;
  }

  // Arithmetic wraps around as the machine's does, with no overflow for a hostile string to
  // reach; division by zero gives 0.
  bool binary(char op) {
    static constexpr std::string_view kOps = "+-*/m&|^=<>AO";
    if (kOps.find(op) == std::string_view::npos) return false;
    // The right operand was pushed last and comes off first: %p1%{2}%- gives p1 - 2.
    const int b = pop();
    const int a = pop();
    const auto ua = static_cast<unsigned>(a);
    const auto ub = static_cast<unsigned>(b);
    const bool divides = b != 0 && !(a == std::numeric_limits<int>::min() && b == -1);
    switch (op) {
      case '+':
        return push(static_cast<int>(ua + ub)), true;
      case '-':
        return push(static_cast<int>(ua - ub)), true;
      case '*':
        return push(static_cast<int>(ua * ub)), true;
      case '/':
        return push(divides ? a / b : 0), true;
      case 'm':
        return push(divides ? a % b : 0), true;
      case '&':
        return push(a & b), true;
      case '|':
        return push(a | b), true;
      case '^':
        return push(a ^ b), true;
      case '=':
        return push(a == b), true;
      case '<':
        return push(a < b), true;
      case '>':
        return push(a > b), true;
      case 'A':
        return push(a && b), true;
      default:
        return push(a || b), true;
    }
  }

  // %[[:]flags][width[.precision]][doxXs]: a number printed as printf() would.
  bool format() {
    std::string printf_format = "%";
    if (more() && cap_[i_] == ':') ++i_;
    while (more() && std::string_view("-+# ").find(cap_[i_]) != std::string_view::npos)
      printf_format += cap_[i_++];
    while (more() && (std::isdigit(static_cast<unsigned char>(cap_[i_])) || cap_[i_] == '.'))
      printf_format += cap_[i_++];
    if (!more() || std::string_view("doxXs").find(cap_[i_]) == std::string_view::npos ||
        printf_format.size() > 8)
      return false;
    const char conversion = cap_[i_++];
    // The stack holds numbers only, so %s prints one as %d; left as s, it would make snprintf()
    // take an int for a pointer.
    printf_format += conversion == 's' ? 'd' : conversion;
    std::array<char, 64> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), printf_format.c_str(), pop());
    // snprintf() returns the length the full text would have had: for %99d that is 99, of which
    // the 63 bytes in the buffer are taken. kLongestExpansion counts on that limit.
    if (n > 0) out_.append(buffer.data(), std::min<std::size_t>(n, buffer.size() - 1));
    return true;
  }

  // Skips to the part that follows: after %t that was false, to the matching %e or %;, after a
  // part that was taken (at %e), to the matching %;.
  void skip(bool to_else) {
    // Counts the %? met on the way, so that the %e and %; of a nested condition are not taken for
    // the ones looked for.
    int depth = 0;
    while (i_ < cap_.size()) {
      if (cap_[i_++] != '%' || i_ >= cap_.size()) continue;
      const char c = cap_[i_++];
      if (c == '?') {
        ++depth;
      } else if (c == ';') {
        if (depth-- == 0) return;
      } else if (c == 'e' && depth == 0 && to_else) {
        return;
      }
    }
    i_ = cap_.size();
  }

  std::string_view cap_;
  std::size_t i_ = 0;
  std::array<int, 9> params_{};
  std::array<int, 26> dynamic_{};
  std::array<int, 26> fixed_{};
  std::vector<int> stack_;
  std::string out_;
};

}  // namespace

std::string expand_capability(std::string_view cap, int p1, int p2) {
  return Expander(cap, p1, p2).run();
}

}  // namespace platform
