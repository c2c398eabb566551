#pragma once
// The 202 lines of the options file: what each holds, its kind and its default.

#include <vector>

namespace qelm {

enum class OptionKind { Text, Boolean, Integer, Real };

struct OptionLine {
  int line;             // 1..202
  OptionKind kind;
  const char* name;     // component name, or "#key" for a setting that is no control
  const char* caption;  // caption of a check box (declared where its module had not yet)
  const char* value;    // default; nullptr where the default is the value in force
};

const std::vector<OptionLine>& optionLines();

}  // namespace qelm
