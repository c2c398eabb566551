#pragma once
// Point arrays of the suggestion engine and their smoothing over a frequency range.

#include "formats/analysis_record.h"

namespace qelm {

// A per-point curve: frequency, left and right, entries 0..1002 (points 1..1000).
struct Curve {
  Row frequency{};
  Row left{};
  Row right{};
};

// Points 1..5 take the value of point 6.
void lowEndFill(Row& row);
// Entry 0 = entry 1 and entry 1001 = entry 1000.
void setGuards(Row& row);
void setGuards(Curve& curve);

// Smooths each point k = 1..1000 over [f - f/Q, f + f/Q]: the mean of the values from the
// highest point not above the lower end to the highest point not above the upper end
// (0.001 Hz tolerance). Q above 19999 leaves every point its own value. Entries 0 and 1001 of
// the input take part in the scans; the output's guard entries are left 0.
void RangeSmooth(const Row& frequency, const Row& left, const Row& right, double q, Row& outLeft, Row& outRight);
Curve RangeSmooth(const Curve& in, double q);

// Q limited to 0.1 .. 20000.
double limitQ(double q);

// The smoothing Q of a Q-factor edit and its automatic box: N / 1.414214 (shown rounded in the edit)
// when the box is ticked, else the integer in the edit; limited to 0.1 .. 20000. Throws
// std::runtime_error when the edit holds no integer.
class CheckBox;
class Edit;
double automaticOrManualQ(const CheckBox& automatic, Edit& edit, int bandCount);

}  // namespace qelm
