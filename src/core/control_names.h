#pragma once
// Component names that modules look up in the control model, beside the module that declares
// the control. Every one resolves in a whole session (a test checks it).

namespace qelm::names {

inline constexpr char kCorrectionlevel1[] = "correctionlevel1";
inline constexpr char kEqcorrectionlevel1[] = "eqcorrectionlevel1";
inline constexpr char kHuntRepeatSetup[] = "HuntRepeatSetup";
inline constexpr char kL1searchonlufsSadjust[] = "L1searchonlufsSadjust";
inline constexpr char kProgressbar2[] = "Progressbar2";
inline constexpr char kReferencelevel1[] = "Referencelevel1";
inline constexpr char kSourcelevel1[] = "Sourcelevel1";

inline constexpr const char* kAll[] = {
    kCorrectionlevel1,
    kEqcorrectionlevel1,
    kHuntRepeatSetup,
    kL1searchonlufsSadjust,
    kProgressbar2,
    kReferencelevel1,
    kSourcelevel1,
};

}  // namespace qelm::names
