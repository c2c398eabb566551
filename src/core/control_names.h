#pragma once
// Component names that modules look up in the control model, beside the module that declares
// the control. Every one resolves in a whole session (a test checks it).

namespace qelm::names {

inline constexpr char kHuntRepeatSetup[] = "HuntRepeatSetup";
inline constexpr char kL1searchonlufsSadjust[] = "L1searchonlufsSadjust";
inline constexpr char kProgressbar2[] = "Progressbar2";

inline constexpr const char* kAll[] = {
    kHuntRepeatSetup,
    kL1searchonlufsSadjust,
    kProgressbar2,
};

}  // namespace qelm::names
