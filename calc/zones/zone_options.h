#pragma once
// The choices of the unmeasured zones: the law of the top zone (from the highest point to the
// surface), that of the bottom zone (from the bed to the lowest point) and the exponent of the
// power laws, with the option texts that name them.

#include <cstdint>
#include <string>
#include <string_view>

namespace calc::zones {

enum class Top : std::uint8_t {
  kPower,       // v = a y^m, the power law of the points above the bed
  kConstant,    // v = V(N), the highest point's velocity
  kThreePoint,  // the least-squares line v = c + d y through the three highest points
};

enum class Bottom : std::uint8_t {
  kPower,   // v = a y^m, the power law of the points above the bed
  kNoSlip,  // v = a' y^m, fitted to the points in the lowest fifth of the depth
};

struct Methods {
  Top top = Top::kPower;
  Bottom bottom = Bottom::kPower;
  friend bool operator==(const Methods&, const Methods&) = default;
};

// The exponent m of the power laws: 1/6 unless chosen, or fitted to the profile.
inline constexpr double kDefaultExponent = 1.0 / 6;
// The range a fitted exponent is sought in.
inline constexpr double kLeastFittedExponent = 0.01;
inline constexpr double kMostFittedExponent = 1;

struct Exponent {
  bool fit = false;
  double value = kDefaultExponent;  // 0 < value <= 1; not used when fit
};

// The names the options and the output use: "power", "constant", "3-point"; "power", "no-slip".
std::string_view top_name(Top top);
std::string_view bottom_name(Bottom bottom);

// The value of --extrapolate=TOP/BOTTOM ("power/power", "constant/no-slip", "3-point/no-slip",
// any top with any bottom; the names exactly as above). `refusal` is empty when the text was
// taken, else the reason it was not, to follow "quelb: " on standard error, with the text's
// parts as they are ("unknown top 'up', power, constant or 3-point"): the command line's
// refusals are shown with no control character where they are written. Bare
// --extrapolate is Methods{}, power/power: the command line does not call this for it.
struct MethodsChoice {
  Methods methods;
  std::string refusal;
};
MethodsChoice parse_methods(std::string_view text);

// The value of --exponent: "fit", or a decimal number M with 0 < M <= 1 ("0.2", ".25", "1",
// "1.5e-1"). `refusal` as above ("exponent '2' is not above 0 and at most 1").
struct ExponentChoice {
  Exponent exponent;
  std::string refusal;
};
ExponentChoice parse_exponent(std::string_view text);

}  // namespace calc::zones
