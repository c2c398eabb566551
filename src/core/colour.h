#pragma once
// A colour of the system's palette (labels, LEDs, buttons, chart series), free of any GUI library.

#include <cstdint>

namespace qelm {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool valid = false;  // false: the widget's own colour
  constexpr Colour() = default;
  constexpr Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue), valid(true) {}
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace qelm
