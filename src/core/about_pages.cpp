/*
 * Keeps the help texts as string literals compiled into the program and turns them into read-only
 * memos in the control model. A static table pairs each text with a component name and a page
 * caption, and the constructor walks that table once, in its order. The object itself stores
 * nothing: the memos are reached through the model, and the table and its literals last for the
 * rest of the run. A new page therefore needs a text constant and a table row, with no further
 * code here.
 */
#include "core/about_pages.h"

namespace qelm {

namespace {

// A raw literal ends at the closing bracket followed by the TXT tag, so plain brackets and the
// double quotes around button captions need no escapes, and a backslash would be shown as typed.
// Line breaks in the source become line breaks in the memo. That is why a numbered step stays on
// one long source line: breaking it here would break it on the page too.
const char* kFirstSteps = R"TXT(FIRST STEPS: MASTER YOUR FIRST TRACK

QELM Sonvarra masters a track (the Source) so that it sounds like a finished recording you choose (the Reference). It compares the two spectra and level envelopes and derives settings for three processors: a graphic equaliser, an eight-band compressor and a loudness stage.

1. Get a Reference. A Reference is an analyzer file (.qlz) of a well-mastered recording in the style of your track. To make one, open "Analyzer Files", pick the folder of the recording in the file list, select it and click "Batch Analyze Selected Audio"; or on the command line: sonvarra analyze reference.flac. Keep Reference files in "QELM Files/References/V4 Mastering" inside the program folder; the file browser shows that folder.

2. Master. On "Quick Start" click "Wizard Auto Master Audio File" (or "Auto Master Audio File" on "Audio Master"). Choose your track when asked, then the Reference analyzer file. The track is analysed (its analyzer file is written beside it and reused next time), the suggestions are computed, and the EQ, compressor and loudness stages run one after another, each tuned in an offline render before it records. The "Audio Master" page shows each stage; "Stop" ends the run.

3. Collect the results. The MP3 and the 16-, 24- and 32-bit WAV files the mastering options ask for, and the mastering document (a text file ending in .doc that says what was done), are written to the folder of your track, named after it. Your track itself is never changed. Working files live in the program folder's "Temp" and "Convert" folders and are removed after the run.

4. Look before you master (optional). "Analyzer Suggestion" > "Source and Reference": "Load Source" and "Load Reference" load two analyzer files. The pages "Frequency Spectrum", "EQ Suggestion", "Compression Suggestion" and "Loudness Suggestion" then show how the two differ and what the program would do.

The same run without the window: sonvarra master song.wav --reference my-style.qlz
)TXT";

// The four leading spaces of the command lines belong to the text and reach the memo, since only
// the outer ends of the whole literal are trimmed. The minimum of two files for an average is also
// given on the errors page, and the folder for References in the first steps, so these texts have
// to change together.
const char* kReferenceDatabase = R"TXT(BUILDING A REFERENCE FROM SEVERAL TRACKS

One track makes a Reference, but its quirks (a loud bass line, a bright cymbal) become targets too. The average of several tracks of one style is steadier.

In the window:
1. "Analyzer Files": choose the folder with the reference recordings, select them in the file list and click "Batch Analyze Selected Audio". Every track gets its own analyzer file (.qlz).
2. "Analyzer Files" > "QELM Reference Database": click "Compile Reference Selection", choose the analyzer files to average (two or more), then the name of the averaged file. The average holds, per analysis point, the mean of the left and right levels and of the level envelopes. Save it in "QELM Files/References/V4 Mastering" so it is at hand next time.
3. Load it with "Load Reference" ("Analyzer Suggestion" > "Source and Reference"), or choose it when a mastering run asks for the Reference.

On the command line:
    sonvarra analyze ref1.flac ref2.mp3 ref3.wav --out refs
    sonvarra combine refs/ref1.qlz refs/ref2.qlz refs/ref3.qlz -o refs/my-style.qlz

Good Reference tracks are finished, commercially mastered recordings of the style you master for, at full quality (a lossless file or a high bit rate MP3). Three to ten tracks are plenty. Tracks much louder or quieter than the rest still count only as one track each, since the program aligns levels before it compares spectra.
)TXT";

// Option captions and ranges are written out by hand, with no link to the controls they describe.
// Whoever renames an option or changes a range, such as the 0.38x to 4.8x of the EQ strength or
// the 18 layouts from 10 to 100 bands, has to change this text as well, or the page will
// contradict the program.
const char* kRecommendations = R"TXT(WHAT THE MAIN OPTIONS DO

Analyzer Suggestion > Options
- "Loading - Adjust Source to Reference": on loading, the Source's level is aligned to the Reference's before the suggestions are computed, so the EQ suggestion shows tone, not loudness.
- "Spectrum Automatic Q-factor" and "Spectrum Q-Factor": how much the spectra are smoothed for the charts and the suggestions. A low Q smooths more.
- "Precise Analysis (windowed FFT)": analyses with a windowed FFT and writes analyzer files of version 3.1. Keep it off if older versions must read your files.
- "Show Logarithmic Scales in Charts": how the weighting chart labels its points.

DSP-EQ Processor > DSP-EQ Options
- "EQ Band Layout": the bands of the graphic equaliser (18 layouts, from 10 to 100 bands). More bands follow the Reference more closely; fewer bands change the sound more gently. "sonvarra suggest --help" lists them.
- "EQ Strength": how much of the suggested EQ is applied, from 0.38x to 4.8x. "QELM Normal : 1.0x" applies the suggestion as computed; start there and go lower when the result sounds forced.
- "Hunting Repeats": how often an offline hunting render may start again before the program takes what it has.

Options > QELM Mastering Options
- "Convert QELM Mastered Audio File to MP3" with its bit rate (96 to 320 kbit/s), and "Convert _Master to 16 / 24 / 32 Bit WAV": the files a mastering run delivers.
- "Save Mastering Document after Mastering": writes the report of the run beside the results.
- "End master loudess at -0.3 dB (else near 0 dB)": leaves 0.3 dB of headroom, which helps the MP3 and streaming encoders.
- "While QELM is Mastering, follow Displays and Tabs": shows each stage's page while it runs; turn it off to keep your page.
- The mastering mode buttons (automatic, semi-automatic, manual, streaming services; album or single files) set many options at once.

Options > QELM Mastering LUFS for Streaming Services
- Loudness targets in LUFS for streaming services; a mastering run can write a loudness-normalised file for each chosen target.

Save your choices with "Save Options"; "Back to defaults (Installed Values)" restores the installed ones.
)TXT";

// Three adjacent literals that the compiler joins into one: the text before the version, the
// SONVARRA_VERSION macro and the rest. The macro has to expand to a string literal, as a number or
// a variable would not compile in this place. The space at the start of the last part keeps the
// version apart from the bracket after it: a macro of "X" gives "Version X (".
const char* kVersionHistory = R"TXT(VERSION HISTORY

Version )TXT" SONVARRA_VERSION R"TXT( (December 2026), the first version, built in these steps:

13 December 2026
- The control model behind the window, the status line and history, the busy state, start-up and the program folder; the 18 band layouts; the automate command.
- The suggestion engine: EQ, compressor and loudness suggestions, deviation scores, suggestion grids and texts, the band-gain chart.
- The main window, built from the control model.
- The analyser and the analyzer files; Source and Reference slots, batch analysis, combination of analyzer files, the full data file.
- The converters (SoX, FFmpeg, FAAD) and the loudness scanner with streaming targets.
- The audio engine: processing chains, the EQ processor, renders; meters, scopes, spectra and spectrograms.
- The equal-loudness contours of ISO 226:2003 and the weighting spectrum; the options file; mastering presets; the suggest command.

14 December 2026
- One checked write path for every file the program replaces: outputs never replace inputs, each run has its own working folders, interrupted runs clean up.
- Mastering with the compressor and loudness processors; the mastering document and the deliverables.
- The batch master list, and "sonvarra batch": list files headless, in shards, resumable.
- Faster renders: compressor bands on two threads, band filters designed once per layout change.
- Printed reports and the equaliser preset export; stricter readers for damaged files.
- Installation: "sonvarra setup" lays out a complete program folder; install from the build tree and a Debian package.
- The precise analysis method (analyzer files of version 3.1).
- Readable charts with frequency axes and named legends, "list" and "screenshot" in automation scripts, these help pages.
)TXT";

// An entry is a quoted message, sometimes two, then an indented line with cause and remedy, then a
// blank line. Dots and a capital N stand for parts that differ from case to case, so a reader
// finds an entry by its fixed words; change those together with the message itself. The whole list
// is one plain text with no key per entry, so entries can be added or reordered freely.
const char* kErrors = R"TXT(MESSAGES AND WHAT TO DO

"The converter .../Bin/Sox/QELMsox is missing from the program folder. Lay out the program folder again (sonvarra setup --home ...)"
  The program folder lacks a converter or the loudness scanner. Run the command the message names; it copies the converters from the installation. The same holds for "The loudness scanner ... is missing".

"The program folder could not be completed: ..."
  The program folder could not get a missing file, usually because it is read-only for you. Run "sonvarra setup --home FOLDER" as a user who may write there, or use a folder of your own (--home).

"QELM Analyzer : ... is too short to analyse: it holds N frames, and one analysis block needs ... (0.18 seconds). No analyzer file is written."
  The audio file is nearly empty. Check that it is the file you meant.

"... is not an audio file this program reads."
  The file's contents are no audio format the program or its converters know, whatever its extension says. Convert it to WAV or FLAC with another tool first.

"... could not be converted to WAV." / "... could not be converted for its analysis."
  The converter failed on the file: it is damaged, or of a format the converters do not read. The message says why when the converter did.

"QELM Analyzer : The analyzer file ... has no "SIGNALS!" at line N; its signals may be shifted."
  The analyzer file is damaged or was edited by hand. Its spectrum is used, its level envelope may be wrong. Analyse the audio file again.

"QELM Options File : ... does not exist! Loading Defaults."
  No options file was found, as on a first start. Click "Save Options" on an options page to write one.

"Cannot Play, No Soundcard Device Installed."
  No sound output was found, or no sound server runs. Playing is not possible; analysis, renders and mastering work without a sound card.

"QELM Mastering - These files could not be made:" followed by file names
  A deliverable (MP3, 16-, 24- or 32-bit WAV, loudness file) was not written: the disk is full, the folder is read-only, or the converter failed. Files of the same name from earlier are kept. Free space or choose another folder and master again.

"... could not be written: ..."
  The program could not write a file, for the reason given (no space, no permission). An earlier file of that name is kept unchanged.

"Convert WAV to MP3 : Saved MP3 file must have a different name."
  The MP3 would replace the WAV it is made from. Choose another name.

"The following character ... is used in the filename."
  A file name holds a character the converters may stumble over. Rename the file, keeping to letters, digits, spaces, "-" and "_".

"You have to choose at least 2 files for batching.This Batch function will be aborted."
  Averaging needs two or more analyzer files. Select more files in the list.

"Please choose an Audio file. This funtion will abort."
  A file dialog was cancelled; nothing was done.

"Load a Source file, before Saving a Firum Preset file."
  The equaliser preset export needs a Source and a Reference loaded.

"wait idle timed out; still running: ..." (automation scripts)
  The work named was still running when the time given to "wait idle" ran out. Give it more seconds, or check the status history ("print-status-history").
)TXT";

// The dash points under step 3 keep their three-space indent in the memo, which sets them below
// the step they belong to. The EQ verdicts quoted there are typed in as examples and not taken
// from the suggestion code, so new wording there does not reach this page.
const char* kHowToMix = R"TXT(HOW TO MIX ?

Mastering can only polish a mix. The suggestions help while you still mix, too:

1. Export your current mix and analyse it (Quick Start: "Analyze Single Audio File", or sonvarra analyze mix.wav).
2. "Analyzer Suggestion" > "Source and Reference": load the mix as Source and a Reference of the style you aim for.
3. Read the suggestion pages:
   - "EQ Suggestion": per band, how many dB the mix is above or below the Reference, with a verdict ("Small Boost in EQ is needed", "More Cut in EQ is needed"). Large cuts or boosts point at instruments that are too loud or too quiet in that range; fix those in the mix rather than with a master EQ.
   - "Compression Suggestion": per compressor band, how much more (or less) dynamic the mix is than the Reference.
   - "Loudness Suggestion": the level and balance difference between left and right.
   - "Frequency Spectrum" and "EQ Data": the curves behind the numbers; "View" picks what is drawn.
4. Change the mix, export, analyse again and load it again. The deviation figures on "Frequency Spectrum" get smaller as the mix comes closer to the Reference.

Hints: leave a few dB of headroom in the mix (peaks below -3 dB) and no limiter on the mix bus; the loudness stage of the master does that. Compare with References of the same style: a Reference of another genre sets the wrong targets.
)TXT";

// Joined around the version like the history, except that the last part begins with a line break,
// so the version ends its line. Cut up by the constructor, this text gives 8 memo lines: heading,
// blank, slogan, version, blank, credits, blank, bug reports. The line break before the closing
// tag would add an empty ninth if the text were not trimmed first.
const char* kAuthor = R"TXT(QELM SONVARRA

Automatic mastering against a reference, for Linux desktops.
Version )TXT" SONVARRA_VERSION R"TXT(

Written by the QELM Sonvarra developers. The program is built on Qt (window and charts), FFTW (spectra), libsndfile (WAV files) and libebur128 (loudness), and runs SoX, FFmpeg and FAAD as its audio converters.

Questions and bug reports: describe what you did, what you expected and what happened, and add the status history (Options > QELM Status) and, for a mastering run, its mastering document.
)TXT";

}  // namespace

// Static, so the table can be read without a control model or an AboutPages object. Callers share
// the one table and get it as const, so none of them can alter the pages for the others.
const QVector<AboutPages::Page>& AboutPages::pages() {
  // Built on the first call, which C++ makes thread-safe for a local static, and reused after
  // that. The rows hold bare pointers, which works because string literals are not freed while the
  // program runs. Fields go by position and are all of type const char*, so a swapped name and
  // caption would still compile.
  static const QVector<Page> p = {
      {"AboutFirstSteps", "First Steps", kFirstSteps},
      {"AboutReferenceDatabase", "QELM Reference Database", kReferenceDatabase},
      {"AboutRecommendations", "QELM User Recommendations", kRecommendations},
      {"AboutVersionHistory", "QELM Version History", kVersionHistory},
      {"AboutErrors", "QELM Errors", kErrors},
      {"AboutHowToMix", "How to Mix ?", kHowToMix},
      {"AboutAuthor", "QELM Author", kAuthor},
  };
  return p;
}

// The model is used during construction and no reference to it is kept, so destroying this object
// later leaves the memos alone. Memos are created in table order, First Steps first and the author
// page last.
AboutPages::AboutPages(ControlModel& model) {
  for (const Page& p : pages()) {
    // The page path comes from the caption: "First Steps" gives "About/First Steps". QString reads
    // the literal as UTF-8, so the source has to be saved in that encoding. The text is trimmed as
    // a whole, then cut at the line breaks. Split keeps empty parts by default, so the blank lines
    // between paragraphs survive as empty memo lines; dropping them would run the paragraphs
    // together.
    Memo& memo = model.memo({p.name, "", QString("About/") + p.caption, ""}, QString(p.text).trimmed().split('\n'));
    // The text went in with the call above, so nothing here has to write to the memo once it is
    // locked.
    memo.setReadOnly(true);
  }
}

}  // namespace qelm
