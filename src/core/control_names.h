#pragma once
// Component names that modules look up in the control model, beside the module that declares
// the control. Every one resolves in a whole session (a test checks it).

namespace qelm::names {

inline constexpr char kAdvCircularProgress1[] = "AdvCircularProgress1";
inline constexpr char kAdvCircularProgress2[] = "AdvCircularProgress2";
inline constexpr char kAdvSmoothGauge1[] = "AdvSmoothGauge1";
inline constexpr char kAdvSmoothGauge2[] = "AdvSmoothGauge2";
inline constexpr char kAnalyzerFilename[] = "AnalyzerFilename";
inline constexpr char kAnalyzerProcessing[] = "AnalyzerProcessing";
inline constexpr char kChart1[] = "Chart1";
inline constexpr char kCheckBox2[] = "CheckBox2";
inline constexpr char kComboBox17[] = "ComboBox17";
inline constexpr char kCorrectionlevel1[] = "correctionlevel1";
inline constexpr char kCorrectVoid[] = "CorrectVoid";
inline constexpr char kDSPEQnormalizePlay[] = "DSPEQnormalizePlay";
inline constexpr char kDSPloudnessChartLines[] = "DSPloudnessChartLines";
inline constexpr char kDSPloudnessmono[] = "DSPloudnessmono";
inline constexpr char kDSPloudnessNormalizePlay[] = "DSPloudnessNormalizePlay";
inline constexpr char kEQanaCounter[] = "EQanaCounter";
inline constexpr char kEqcorrectionlevel1[] = "eqcorrectionlevel1";
inline constexpr char kHuntRepeatSetup[] = "HuntRepeatSetup";
inline constexpr char kL1searchon[] = "L1searchon";
inline constexpr char kL1searchonlufsS[] = "L1searchonlufsS";
inline constexpr char kL1searchonlufsSadjust[] = "L1searchonlufsSadjust";
inline constexpr char kLedlabelDSPcompressorstatus[] = "LedlabelDSPcompressorstatus";
inline constexpr char kLedlabelDSPloudnessstatus[] = "LedlabelDSPloudnessstatus";
inline constexpr char kLoudnessAmoutofPeaks[] = "LoudnessAmoutofPeaks";
inline constexpr char kLoudnessCurvesChart[] = "LoudnessCurvesChart";
inline constexpr char kMasterAudioFilex[] = "MasterAudioFilex";
inline constexpr char kMasterbatchsourcefile[] = "Masterbatchsourcefile";
inline constexpr char kMastercompressorofflinestatusx[] = "mastercompressorofflinestatusx";
inline constexpr char kMasterEndFilexmp3[] = "MasterEndFilexmp3";
inline constexpr char kMastereqofflinestatusx[] = "mastereqofflinestatusx";
inline constexpr char kMasteringsuggestionsstatusx[] = "Masteringsuggestionsstatusx";
inline constexpr char kMasteringxmp3[] = "masteringxmp3";
inline constexpr char kMasterloudnessbalancestatusx[] = "masterloudnessbalancestatusx";
inline constexpr char kMasterprogressbar[] = "Masterprogressbar";
inline constexpr char kMasterProgressBar2[] = "MasterProgressBar2";
inline constexpr char kMemscan[] = "memscan";
inline constexpr char kProcessMainStatus[] = "ProcessMainStatus";
inline constexpr char kProcessmaster[] = "processmaster";
inline constexpr char kProgressbar2[] = "Progressbar2";
inline constexpr char kQELMcDecimals[] = "QELMcDecimals";
inline constexpr char kQELMfollowTabs[] = "QELMfollowTabs";
inline constexpr char kReferencelevel1[] = "Referencelevel1";
inline constexpr char kShowAudioFilename1[] = "ShowAudioFilename1";
inline constexpr char kSourcelevel1[] = "Sourcelevel1";
inline constexpr char kStringGrid4[] = "StringGrid4";
inline constexpr char kStringGrid6[] = "StringGrid6";
inline constexpr char kStringGrid7[] = "StringGrid7";
inline constexpr char kTruemono[] = "Truemono";
inline constexpr char kWeightingChart[] = "WeightingChart";

inline constexpr const char* kAll[] = {
    kAdvCircularProgress1,
    kAdvCircularProgress2,
    kAdvSmoothGauge1,
    kAdvSmoothGauge2,
    kAnalyzerFilename,
    kAnalyzerProcessing,
    kChart1,
    kCheckBox2,
    kComboBox17,
    kCorrectionlevel1,
    kCorrectVoid,
    kDSPEQnormalizePlay,
    kDSPloudnessChartLines,
    kDSPloudnessmono,
    kDSPloudnessNormalizePlay,
    kEQanaCounter,
    kEqcorrectionlevel1,
    kHuntRepeatSetup,
    kL1searchon,
    kL1searchonlufsS,
    kL1searchonlufsSadjust,
    kLedlabelDSPcompressorstatus,
    kLedlabelDSPloudnessstatus,
    kLoudnessAmoutofPeaks,
    kLoudnessCurvesChart,
    kMasterAudioFilex,
    kMasterbatchsourcefile,
    kMastercompressorofflinestatusx,
    kMasterEndFilexmp3,
    kMastereqofflinestatusx,
    kMasteringsuggestionsstatusx,
    kMasteringxmp3,
    kMasterloudnessbalancestatusx,
    kMasterprogressbar,
    kMasterProgressBar2,
    kMemscan,
    kProcessMainStatus,
    kProcessmaster,
    kProgressbar2,
    kQELMcDecimals,
    kQELMfollowTabs,
    kReferencelevel1,
    kShowAudioFilename1,
    kSourcelevel1,
    kStringGrid4,
    kStringGrid6,
    kStringGrid7,
    kTruemono,
    kWeightingChart,
};

// Prefixes of numbered names: "Multibandf" + "3" + "3" ... names a band's frequency labels.
inline constexpr char kMultibandfPrefix[] = "Multibandf";

}  // namespace qelm::names
