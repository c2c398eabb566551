#pragma once
// Component names that modules look up in the control model, beside the module that declares
// the control. Every one resolves in a whole session (a test checks it).

namespace qelm::names {

inline constexpr char kAdvCircularProgress1[] = "AdvCircularProgress1";
inline constexpr char kAdvCircularProgress2[] = "AdvCircularProgress2";
inline constexpr char kCorrectionlevel1[] = "correctionlevel1";
inline constexpr char kEQanaCounter[] = "EQanaCounter";
inline constexpr char kEqcorrectionlevel1[] = "eqcorrectionlevel1";
inline constexpr char kHuntRepeatSetup[] = "HuntRepeatSetup";
inline constexpr char kL1searchonlufsSadjust[] = "L1searchonlufsSadjust";
inline constexpr char kLedlabelDSPcompressorstatus[] = "LedlabelDSPcompressorstatus";
inline constexpr char kLedlabelDSPloudnessstatus[] = "LedlabelDSPloudnessstatus";
inline constexpr char kMastercompressorofflinestatusx[] = "mastercompressorofflinestatusx";
inline constexpr char kMastereqofflinestatusx[] = "mastereqofflinestatusx";
inline constexpr char kMasterloudnessbalancestatusx[] = "masterloudnessbalancestatusx";
inline constexpr char kMasterprogressbar[] = "Masterprogressbar";
inline constexpr char kMasterProgressBar2[] = "MasterProgressBar2";
inline constexpr char kProcessmaster[] = "processmaster";
inline constexpr char kProgressbar2[] = "Progressbar2";
inline constexpr char kReferencelevel1[] = "Referencelevel1";
inline constexpr char kShowAudioFilename1[] = "ShowAudioFilename1";
inline constexpr char kSourcelevel1[] = "Sourcelevel1";

inline constexpr const char* kAll[] = {
    kAdvCircularProgress1,
    kAdvCircularProgress2,
    kCorrectionlevel1,
    kEQanaCounter,
    kEqcorrectionlevel1,
    kHuntRepeatSetup,
    kL1searchonlufsSadjust,
    kLedlabelDSPcompressorstatus,
    kLedlabelDSPloudnessstatus,
    kMastercompressorofflinestatusx,
    kMastereqofflinestatusx,
    kMasterloudnessbalancestatusx,
    kMasterprogressbar,
    kMasterProgressBar2,
    kProcessmaster,
    kProgressbar2,
    kReferencelevel1,
    kShowAudioFilename1,
    kSourcelevel1,
};

}  // namespace qelm::names
