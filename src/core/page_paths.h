/*
 * Spells each page path once as a constant, so that placing a control and looking it up can share
 * one spelling instead of two literals that might drift apart. The constants are grouped by the
 * top-level caption their path starts with. The list kAll is kept by hand, so a new path is
 * covered by the check only after it has been added there as well. The second namespace holds
 * submenu texts, which are keys of another kind and are not part of kAll.
 */
#pragma once
// The page paths controls are declared on and looked up by: captions from the main page control
// down, joined by "/". Every one is a page of the fixed page tree (a test checks it).

namespace qelm::pages {

// Inline gives the whole program one array per path, however many sources include the header. kAll
// is inline too and stores the addresses of these arrays, so it relies on them being the same in
// each source.
inline constexpr char kMasterSingle[] = "Audio Master/Audio Master Single Track";
inline constexpr char kMasterDocument[] = "Audio Master/Audio Mastering Document";

// The constant's name need not follow the caption, as kReferences shows with "QELM Reference
// Database". Renaming a constant leaves the path alone, while changing one letter of the text
// makes it a different path.
inline constexpr char kAnalyzer[] = "Analyzer Files/QELM Analyzer";
inline constexpr char kSources[] = "Analyzer Files/QELM Sources";
inline constexpr char kReferences[] = "Analyzer Files/QELM Reference Database";

inline constexpr char kFrequencySpectrum[] = "Analyzer Suggestion/Frequency Spectrum";
inline constexpr char kEqData[] = "Analyzer Suggestion/EQ Data";
inline constexpr char kWeighting[] = "Analyzer Suggestion/EQ Fletcher Munson ISO 226-187";
// This path has three levels: "Compressor Data" is itself a page, and the control nested in it
// holds "Data" and "Suggestion". Stopping at "Analyzer Suggestion/Compressor Data" would name the
// outer page instead.
inline constexpr char kCompressorData[] = "Analyzer Suggestion/Compressor Data/Data";
inline constexpr char kCompressorDataSuggestion[] = "Analyzer Suggestion/Compressor Data/Suggestion";
inline constexpr char kLoudnessDataSource[] = "Analyzer Suggestion/Loudness Data/Source";
inline constexpr char kLoudnessDataReference[] = "Analyzer Suggestion/Loudness Data/Reference";
inline constexpr char kIsoCurves[] = "Analyzer Suggestion/Loudness Data/QELM Iso Loudness Curves";
// A last caption does not identify a page by itself: "Data" ends this path and that of
// kCompressorData. Comparisons need the full path.
inline constexpr char kSignals[] = "Analyzer Suggestion/Data";
inline constexpr char kEqSuggestion[] = "Analyzer Suggestion/EQ Suggestion";
inline constexpr char kCompressionSuggestion[] = "Analyzer Suggestion/Compression Suggestion";
// The caption "Loudness Suggestion" occurs again under "DSP-Loudness Processor", as
// kLoudnessSuggestion. Mixing up the two constants still compiles and still names an existing
// page, so the check against the tree would not notice it.
inline constexpr char kLoudnessSuggestionText[] = "Analyzer Suggestion/Loudness Suggestion";
inline constexpr char kSlots[] = "Analyzer Suggestion/Source and Reference";
inline constexpr char kReferenceCentre[] = "Analyzer Suggestion/Reference Centre Adjust";
inline constexpr char kMeasurements[] = "Analyzer Suggestion/Measurements and Corrections";
inline constexpr char kSourceFile[] = "Analyzer Suggestion/Source File";
inline constexpr char kReferenceFile[] = "Analyzer Suggestion/Reference File";
inline constexpr char kSuggestionOptions[] = "Analyzer Suggestion/Options";

inline constexpr char kEqSuggestionChart[] = "DSP-EQ Processor/DSP-EQ Suggestion";
inline constexpr char kMixingEq[] = "DSP-EQ Processor/Mixing EQ Suggestion";
inline constexpr char kSpectrogram[] = "DSP-EQ Processor/Spectrogram";
inline constexpr char kEqPlayer[] = "DSP-EQ Processor/DSP-EQ Player";
inline constexpr char kEqOptions[] = "DSP-EQ Processor/DSP-EQ Options";

inline constexpr char kCompressorStatus[] = "DSP-Compressor Processor/DSP-Compressor Status";
inline constexpr char kMixingCompressor[] = "DSP-Compressor Processor/Mixing Compressor Suggestion";
inline constexpr char kAgcData[] = "DSP-Compressor Processor/AGC Data";
inline constexpr char kCompressorPlayer[] = "DSP-Compressor Processor/DSP-Compressor Player";
inline constexpr char kCompressorCommands[] = "DSP-Compressor Processor/DSP-Compressor Commands";
inline constexpr char kCompressorOptions[] = "DSP-Compressor Processor/DSP-Compressor Options";

inline constexpr char kLoudnessSuggestion[] = "DSP-Loudness Processor/Loudness Suggestion";
inline constexpr char kMixingLoudness[] = "DSP-Loudness Processor/Mixing Loudness Suggestion";
inline constexpr char kTubes[] = "DSP-Loudness Processor/Vintage Tube Limiters";
inline constexpr char kLoudnessPlayer[] = "DSP-Loudness Processor/DSP-Loudness Player";
inline constexpr char kLoudnessControls[] = "DSP-Loudness Processor/DSP-Loudness Controls";
inline constexpr char kLufsServices[] = "DSP-Loudness Processor/LUFS Streaming Services";
inline constexpr char kLoudnessOptions[] = "DSP-Loudness Processor/DSP-Loudness Options";

inline constexpr char kMasteringOptions[] = "Options/QELM Mastering Options";
// This is the page under "Options"; kLufsServices is the streaming page under the loudness
// processor.
inline constexpr char kStreamingOptions[] = "Options/QELM Mastering LUFS for Streaming Services";
inline constexpr char kProgramOptions[] = "Options/QELM Program Options";
inline constexpr char kStatus[] = "Options/QELM Status";

// Every path above, for the check against the page tree.
inline constexpr const char* kAll[] = {
    kMasterSingle,
    kMasterDocument,
    kAnalyzer,
    kSources,
    kReferences,
    kFrequencySpectrum,
    kEqData,
    kWeighting,
    kCompressorData,
    kCompressorDataSuggestion,
    kLoudnessDataSource,
    kLoudnessDataReference,
    kIsoCurves,
    kSignals,
    kEqSuggestion,
    kCompressionSuggestion,
    kLoudnessSuggestionText,
    kSlots,
    kReferenceCentre,
    kMeasurements,
    kSourceFile,
    kReferenceFile,
    kSuggestionOptions,
    kEqSuggestionChart,
    kMixingEq,
    kSpectrogram,
    kEqPlayer,
    kEqOptions,
    kCompressorStatus,
    kMixingCompressor,
    kAgcData,
    kCompressorPlayer,
    kCompressorCommands,
    kCompressorOptions,
    kLoudnessSuggestion,
    kMixingLoudness,
    kTubes,
    kLoudnessPlayer,
    kLoudnessControls,
    kLufsServices,
    kLoudnessOptions,
    kMasteringOptions,
    kStreamingOptions,
    kProgramOptions,
    kStatus,
};

}  // namespace qelm::pages

namespace qelm::menus {

// Submenus of "QELM Menu", as ControlModel::menuCommand takes them.
inline constexpr char kCalculations[] = "Analyzer Suggestion /Calculations";
// The blank before the slash is part of the text, and the page paths have none there. A submenu
// text therefore cannot be made by appending to a page path's first caption.
inline constexpr char kSpectrum[] = "Analyzer Suggestion /Spectrum";
// Without a slash this names a top entry rather than a submenu below one. The closing blank
// counts: trimmed, the text would be a different key.
inline constexpr char kDspEq[] = "DSP-EQ Processor ";
inline constexpr char kDspCompressor[] = "DSP-Compressor Processor ";

}  // namespace qelm::menus
