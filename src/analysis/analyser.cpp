/*
 * Measures an audio file's spectrum, peak and RMS levels into the slots' buffer and saves them as
 * an analyzer file. ImportAudio chooses the file, has it converted to a working WAV and starts
 * AnalyseAudioFile, which reads small chunks, gathers them into blocks, hands these on in batches,
 * and then averages and saves. All of it runs in one call; pending events are handled between
 * batches, which is how the stop button can set the shared stop flag that the read loop looks at.
 * A caller that starts AnalyseAudioFile itself sets currentAudioFile first.
 */
#include "analysis/analyser.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/analysis_progress.h"
#include "analysis/audio_tags.h"
#include "core/clock.h"
#include "core/numbers.h"
#include "core/output_paths.h"
#include "core/page_paths.h"
#include "core/short_date.h"
#include "audio/loudness_meter.h"

namespace qelm {

namespace {
const char* kAudioFilter = "Audio Files|*.wav;*.mp3;*.mp2;*.flac;*.ogg;*.wv;*.aac;*.m4a;*.ape;*.wma;";
const char* kQlzFilter = "QLZ file format (*.qlz)|*.qlz";
constexpr int kReadFrames = 1024;  // 4096 bytes of 16-bit stereo
constexpr int kAnalysisPage = 3;   // "Analyzer Files"

}  // namespace

// Replaces the last suffix: "a.b.wav" gives "a.b.qlz" and "song" gives "song.qlz". A name that is
// all suffix, such as ".wav", is kept whole and becomes ".wav.qlz".
QString analyzerFileFor(const QString& audioPath) {
  const QFileInfo fi(audioPath);
  const QString suffix = fi.suffix();
  if (suffix.isEmpty() || fi.fileName() == "." + suffix) return audioPath + ".qlz";
  return audioPath.left(audioPath.size() - suffix.size()) + "qlz";
}

// State of one run.
struct Analyser::Run {
  // One of the two: the correlation detector or the windowed FFT.
  std::unique_ptr<SpectrumAnalysis> spectrum;
  std::unique_ptr<PreciseSpectrum> precise;
  // Counts blocks handed to analyseBatch, for either method; it is the divisor of the averages and
  // the base of the progress display.
  long long blocksDone = 0;
  std::vector<AudioBlock> blocks = std::vector<AudioBlock>(SpectrumAnalysis::kBatch);
  // Taken from the reader's data size and used for the remaining time, while expectedBlocks comes
  // from the header and drives the percentage and the "x of y" text.
  long long totalBlocks = 0;
  long long expectedBlocks = 0;
  int reads = 0;
  int readsAtLastBlock = 0;  // reads when the last analysed block was complete
  QString fileName;
  QElapsedTimer elapsed;
  // No clock second equals -1, so the first progress report works out the remaining time at once.
  int lastSecond = -1;
  QString remaining = "00:00:00";
  // Far enough back that the first batch is drawn without waiting for the 100 ms limit.
  qint64 lastLiveDraw = -1000;
};

AnalysisSurroundings& AnalysisSurroundings::nothingBuilt() {
  struct None final : AnalysisSurroundings {
    bool followTabs() const override { return false; }
    bool normaliseImport() const override { return false; }
    void showMasteringProcess(const QString&) const override {}
    void showAnalysedFile(const QString&) const override {}
    void showSuggestionsState(const QString&) const override {}
    void refreshSuggestionGrids() override {}
    QString convertToWav(const QString&, const QString&, bool) override { return QString(); }
    void stopMastering() override {}
    void stopPlayers() override {}
  };
  static None none;
  return none;
}

Analyser::Analyser(ControlModel& model, Status& status, Messenger& messenger, Slots& slots, FrequencyGrid& grid,
                   AnalyzerFile& analyzerFile, const CheckBox& memoryScan, AnalysisSurroundings& surroundings,
                   const ProgramFolder& folder)
    : model_(model),
      status_(status),
      messenger_(messenger),
      slots_(slots),
      grid_(grid),
      analyzerFile_(analyzerFile),
      memoryScan_(memoryScan),
      surroundings_(surroundings),
      folder_(folder),
      balanceSource_(model.checkBox({"BalanceSource1", "Balance Source", pages::kSuggestionOptions, "Balance"}, true)),
      showSpectrumBuffer_(model.checkBox(
          {"ShowSpectrumBuffer", "Show Realtime Buffer while Analyzing (Slower)", pages::kProgramOptions, "Analyzer"})),
      precise_(model.checkBox(
          {"PreciseAnalysis", "Precise Analysis (windowed FFT)", pages::kSuggestionOptions, "Analyzer"})),
      methodSetting_(precise_, "PreciseAnalysis", true, status, folder),
      processing_(model.label({"AnalyzerProcessing", "", pages::kAnalyzer, "Analyzer"}, "Idle.")),
      fileNameLabel_(model.label({"AnalyzerFilename", "Audio File", pages::kAnalyzer, "Analyzer"})),
      counter_(model.label({"EQanaCounter", "", pages::kMasterSingle, "Progress"})),
      channels_(model.edit({"importchannels", "Channels", pages::kAnalyzer, "Audio File"})),
      bits_(model.edit({"importbits", "Bits", pages::kAnalyzer, "Audio File"})),
      sampleRate_(model.edit({"importfilesr", "Sample Rate", pages::kAnalyzer, "Audio File"})),
      format_(model.edit({"importfileformat", "Format", pages::kAnalyzer, "Audio File"})),
      fileSize_(model.edit({"importfilesize", "File Size", pages::kAnalyzer, "Audio File"})),
      maxData_(model.edit({"importmaxdata", "Data Size", pages::kAnalyzer, "Audio File"})),
      maxDataChunks_(model.edit({"importmaxdatachunks", "Buffers", pages::kAnalyzer, "Audio File"})),
      fileSizeMb_(model.label({"importfilesizemb", "", pages::kAnalyzer, "Audio File"})),
      maxDataMb_(model.label({"importmaxdatamb", "", pages::kAnalyzer, "Audio File"})),
      startTime_(model.label({"analyzingestimate", "Start Time", pages::kAnalyzer, "Progress"})),
      timeToGo_(model.label({"analyzingttm", "Time Remaining", pages::kAnalyzer, "Progress"})),
      chunks_(model.label({"Analyzingchunk", "Chunks", pages::kAnalyzer, "Progress"})),
      bufferIndex_(model.label({"Analyzingbuffer", "Buffer", pages::kAnalyzer, "Progress"})),
      bufferSize_(model.label({"Loudnessbuffer", "Buffer Size", pages::kAnalyzer, "Progress"})),
      frameCounter_(model.label({"importcounter", "Samples", pages::kAnalyzer, "Progress"})),
      liveLeft_(model.chart({"MasterSpectrumLeft", "Left", pages::kMasterSingle, "Spectrum"}, 1)),
      liveRight_(model.chart({"MasterSpectrumRight", "Right", pages::kMasterSingle, "Spectrum"}, 1)),
      pageLeft_(model.chart({"AnalyzerSpectrumLeft", "Left", pages::kAnalyzer, "Spectrum"}, 1)),
      pageRight_(model.chart({"AnalyzerSpectrumRight", "Right", pages::kAnalyzer, "Spectrum"}, 1)),
      stop_(model.button({"Button211", "Stop", pages::kAnalyzer, "Analyzer"})),
      quickStart_(model.button({"", "Analyze Single Audio File", "Quick Start", ""})) {
  for (Chart* c : {&liveLeft_, &pageLeft_}) c->setSeriesStyle(0, "Left", true, colours::red());
  for (Chart* c : {&liveRight_, &pageRight_}) c->setSeriesStyle(0, "Right", true, colours::blue());
  // The points are labelled with their frequency.
  for (Chart* c : {&liveLeft_, &liveRight_, &pageLeft_, &pageRight_}) {
    c->setAxisX({true, 0, 1, false, "Hz"});
    c->setAxisY({true, 0, 1, false, "dB"});
  }
  // The reactions and the activity test capture this, so the analyser must stay in place as long
  // as the model or the status can call them.
  stop_.setReaction([this] { StopButtonClick(); });
  quickStart_.setReaction([this] {
    status_.report("QELM Status : Quick Start - Analyze Audio.");
    ImportAudio();
    status_.report("QELM Status : Quick Start - Analyze Audio Ended.");
  });
  status_.addActivity("analysis", [this] { return running_; });
  // Entry 0 stays empty, to match the points, which count from 1. The texts are taken from the
  // grid once, here, and used for the charts of all later runs.
  pointLabels_.resize(kPoints + 1);
  for (int k = 1; k <= kPoints; ++k) pointLabels_[k] = fmt("%3.0f", grid_[k]);
}

// Without a program folder there is no temp folder to clean, so nothing is touched. A file that
// does not exist is no error, as the result of remove is ignored.
void Analyser::deleteTemp(const QString& name) const {
  if (folder_.root.isEmpty()) return;
  QFile::remove(QDir(folder_.temp()).filePath(name));
}

// Ends a run that could not start: it records the result, tells the user and undoes the busy state
// and running_ set at the top of AnalyseAudioFile. The caller has to return right after it.
void Analyser::fail(const QString& text) {
  lastResult = Result::Failed;
  lastError = text;
  messenger_.message(text);
  status_.report(text);
  status_.EndProcessing();
  status_.SetIdle();
  counter_.setText("Ended.");
  status_.processingOff();
  running_ = false;
}

// Returns false only after fail() has closed the run, so the caller needs no clean-up of its own.
// An empty path is sorted out first, to give it a message of its own.
bool Analyser::openInput(WavReader& reader) {
  const QString name = QFileInfo(currentAudioFile).fileName();
  QString why;
  if (currentAudioFile.isEmpty()) {
    fail("QELM Analyzer : No audio file to analyse.");
    return false;
  }
  if (!reader.open(currentAudioFile, &why)) {
    fail(QString("QELM Analyzer : %1 cannot be analysed: %2. The analyser reads 16-bit stereo 44100 Hz WAV files.")
             .arg(QDir::toNativeSeparators(currentAudioFile), why));
    return false;
  }
  // The averages are divided by the number of blocks, so a file with less than one block would
  // give no valid level. One block is 8001 frames, 8001 / 44100 = 0.18 seconds; a file of 8000
  // frames is refused.
  if (reader.frames() < kAnalysisBlockFrames) {
    fail(QString("QELM Analyzer : %1 is too short to analyse: it holds %2 frames, and one analysis block needs %3 "
                 "(0.18 seconds). No analyzer file is written.")
             .arg(name)
             .arg(reader.frames())
             .arg(kAnalysisBlockFrames));
    return false;
  }
  return true;
}

// Fills the header fields of the page without notifying listeners and returns the block count
// estimated from the file size, which the progress display uses.
long long Analyser::showHeader() {
  const WavHeaderInfo h = readWavHeaderInfo(currentAudioFile);
  channels_.setText(QString::number(h.channels), Notify::Silent);
  bits_.setText(QString::number(h.bitsPerSample), Notify::Silent);
  sampleRate_.setText(QString::number(h.sampleRate), Notify::Silent);
  format_.setText(formatTagText(h.formatTag), Notify::Silent);
  // A RIFF size leaves out the 8 bytes of the tag and the size field itself: 176436 stands for a
  // file of 176444 bytes.
  const long long riffFileSize = h.riffSize + 8;
  // A figure for display; the run itself takes its size from the reader.
  const long long dataEstimate = h.fileSize - 4097 - 1;
  fileSize_.setText(QString::number(riffFileSize), Notify::Silent);
  maxData_.setText(QString::number(dataEstimate), Notify::Silent);
  const long long expected = expectedAnalysisBlocks(h.fileSize, h.bitsPerSample);
  maxDataChunks_.setText(QString::number(expected), Notify::Silent);
  const bool mb = memoryScan_.isChecked();
  auto inMb = [](long long bytes) { return QString::number(roundHalfEven(bytes / 1024.0 / 1024.0)) + " MB"; };
  fileSizeMb_.setText(mb ? inMb(riffFileSize) : QString());
  maxDataMb_.setText(mb ? inMb(dataEstimate) : QString());
  return expected;
}

// Reports through lastResult, lastError and lastAnalyzerFile rather than a return value. They are
// reset at the start, so a failed run does not show the outcome of the one before.
void Analyser::AnalyseAudioFile() {
  running_ = true;
  lastResult = Result::None;
  lastError.clear();
  lastAnalyzerFile.clear();
  framesRead = 0;
  blocksAnalysed = 0;
  const bool mastering = status_.run.mastering();
  const QString fileName = QFileInfo(currentAudioFile).fileName();
  // The tags come from the user's file even when a converted copy is analysed.
  const QString taggedFile = tagSource.isEmpty() ? currentAudioFile : tagSource;
  // Used up by this run. Left set, it would give the next file, analysed without a conversion, the
  // tags of this one.
  tagSource.clear();

  // 1. Start.
  if (surroundings_.followTabs() && mastering) model_.mainTab().setIndex(kAnalysisPage);
  status_.processingOn();
  status_.SetBusy();
  const QString start = "QELM Analyzer : Spectrum Hunting for Peak and RMS Start.";
  status_.report(start);
  processing_.setText(start);
  counter_.setText(mastering ? "Master Hunting." : "Hunting.");
  if (mastering) surroundings_.showMasteringProcess(start);

  // Only 16-bit stereo 44100 Hz WAV of at least one block is measured; anything else leaves the
  // Buffer as it was.
  WavReader reader;
  // fail() has already ended the run. This return must stay ahead of the clearing below, or a
  // refused file would wipe the signals of the last analysis.
  if (!openInput(reader)) return;

  // 2. Clear the signals, show the file.
  slots_.buffer.signals = Signals{};
  processing_.setText("Analyzer Load Audio : " + currentAudioFile);
  // Shown while the analysis runs only.
  const QString sourceLabelBefore = slots_.sourceLabel().text();
  slots_.sourceLabel().setText(fileName + " (Analyzing)");
  surroundings_.showAnalysedFile(fileName + " (Analyzing)");
  surroundings_.showSuggestionsState("Analyzing.");
  for (Chart* c : {&liveLeft_, &liveRight_}) c->clearAll();
  status_.ReportStatus();

  // 3. Header information.
  Run run;
  run.fileName = fileName;
  run.expectedBlocks = showHeader();

  // 4. Frequencies, sign table, sums.
  grid_.create();
  grid_.copyTo(slots_.buffer.spectrum);
  // Exactly one of the two is made, and later code tells the methods apart by which pointer is
  // set. The method member matters to the correlation detector only.
  if (precise_.isChecked())
    run.precise = std::make_unique<PreciseSpectrum>(grid_, 44100);
  else
    run.spectrum = std::make_unique<SpectrumAnalysis>(grid_, 44100, method);
  processing_.setText("Analyze Spectrum Peak RMS : Buffer Counter 0");
  status_.report("QELM Analyzer : Spectrum Peak RMS Buffer Counter 0");
  processing_.setText("Analyzer : Frequency Ranges.");
  status_.report("QELM Analyzer : Spectrum Peak RMS Frequency Ranges.");

  // 5. Open.
  const QString dataSize = QString::number(reader.dataBytes());
  processing_.setText("Analyze Spectrum Peak RMS : Filesize " + dataSize);
  status_.report("QELM Analyzer : Spectrum Peak RMS Filesize " + dataSize);
  status_.showProgress(0);
  deleteTemp("RecAnalyzer.wav");
  status_.EndProcessing();
  status_.analysisReading = true;
  status_.SetBusy();
  // 4 bytes make one stereo frame of 16-bit samples. Ten seconds are 1764000 bytes, 441000 frames,
  // 55.125 blocks, so 55.
  run.totalBlocks = roundHalfEven(double(reader.dataBytes()) / 4.0 / 8000.0);
  status_.report("QELM Analyzer : Spectrum Peak RMS Buffercount " + QString::number(run.totalBlocks));
  ChunkEnvelope envelope(envelopeCapacity);
  startTime_.setText(QTime::currentTime().toString("HH:mm:ss"));
  run.elapsed.start();
  status_.report("QELM Analyzer : Spectrum Peak RMS Hunting Start.");
  processing_.setText("Analyzer Starting.");
  counter_.setText("Analyzer Hunting.");

  // 6. Read loop: blocks of 8001 frames, analysed in batches; the envelope from every read.
  std::vector<std::int16_t> chunk(std::size_t(kReadFrames) * 2);
  // A precise analysis also measures the loudness, which its file keeps.
  std::optional<LoudnessMeter> loudness;
  // Left empty for a correlation analysis, whose buffer then gets NaN as its loudness.
  if (run.precise) loudness.emplace(2, 44100);
  // Both live across reads, because a block does not end where a read does: with full reads the
  // first block is complete after 833 frames of the eighth, and the other 191 start the next
  // block.
  int position = 0, filled = 0;
  bool stopped = false;
  while (!stopped) {
    const int n = reader.read(chunk.data(), kReadFrames);
    // Zero is the end of the data; a negative count ends the loop in the same way, and what was
    // read so far is averaged.
    if (n <= 0) break;
    framesRead += n;
    ++run.reads;
    for (int f = 0; f < n; ++f) {
      AudioBlock& b = run.blocks[std::size_t(filled)];
      // Raised before the sample is stored, so a block fills entries 1 to 8001 and entry 0 is left
      // alone.
      ++position;
      b.left[std::size_t(position)] = chunk[std::size_t(2 * f)];
      b.right[std::size_t(position)] = chunk[std::size_t(2 * f + 1)];
      if (position < kAnalysisBlockFrames) continue;
      position = 0;
      ++filled;
      run.readsAtLastBlock = run.reads;
      // A full batch is analysed at once; after a stop, a partly filled one is too, so the blocks
      // already gathered still count.
      if (filled == SpectrumAnalysis::kBatch || status_.stop) {
        analyseBatch(run, filled);
        filled = 0;
      }
      // Asked again after the batch, as the stop button may have been handled inside analyseBatch.
      // The break leaves just the frame loop; stopped then ends the reading. Since this is reached
      // at a block's end, a stopped run has at least one block.
      if (status_.stop) {
        stopped = true;
        break;
      }
    }
    // The precise spectrum, the loudness and the envelope take the chunk as read, not the blocks,
    // so they also cover the frames after the last whole block.
    if (run.precise) run.precise->add(chunk.data(), n);
    if (loudness) loudness->add(chunk.data(), n);
    envelope.add(chunk.data(), n);
  }
  // Analyses the whole blocks left over from the last batch; an unfinished block is dropped. Of
  // 30000 frames, three blocks use 24003, and the other 5997 do not reach the correlation
  // spectrum.
  if (filled > 0) analyseBatch(run, filled);
  // Comes before the final levels are taken from it below.
  if (run.precise) run.precise->finish();
  blocksAnalysed = run.blocksDone;

  // 8. Averages.
  status_.showProgress(0);
  reader.close();
  status_.report("QELM Analyzer : Spectrum Peak RMS Stopped on Last Buffer.");
  status_.analysisReading = false;
  deleteTemp("AnalyzerDestination.wav");
  deleteTemp("RecAnalyzer.wav");
  processing_.setText("Analyze Spectrum Peak RMS : Ending Frequency Spectrum.");
  status_.report("QELM Analyzer : Spectrum Peak RMS Ending Frequency Spectrum.");
  Spectrum& s = slots_.buffer.spectrum;
  const double blocks = double(run.blocksDone);
  for (int k = 1; k <= kPoints; ++k) {
    const auto p = std::size_t(k);
    // The precise levels are averaged as power; their sums are kept as level × blocks.
    const double leftSum = run.precise ? run.precise->leftLevel(k) * blocks : run.spectrum->leftSum(k);
    // For the precise method the sum is built from the level, so dividing gives the level back:
    // -20 dB over 55 blocks is kept as -1100. Readers of levelSums thus find the same form for
    // both methods.
    const double rightSum = run.precise ? run.precise->rightLevel(k) * blocks : run.spectrum->rightSum(k);
    s.left[p] = float(leftSum / blocks);
    s.right[p] = float(rightSum / blocks);
    s.frequency[p] = float(grid_[k]);
    slots_.levelSums.left[p] = float(leftSum);
    slots_.levelSums.right[p] = float(rightSum);
    slots_.levelSums.frequency[p] = float(grid_[k]);
  }
  fillMetadata(taggedFile);
  slots_.buffer.method = run.precise ? AnalysisMethod::Precise : AnalysisMethod::Correlation;
  // NaN marks a loudness that was not measured.
  slots_.buffer.integratedLufs = loudness ? loudness->lufs() : std::numeric_limits<double>::quiet_NaN();
  // Shifts the left channel so that both have the same mean, keeping the shape of its curve. With
  // means of -30 left and -32 right, d is 2 and each left point drops by 2. The level sums were
  // stored above and stay unshifted.
  if (balanceSource_.isChecked()) {
    double d = 0;
    for (int k = 1; k <= kPoints; ++k) d += double(s.left[std::size_t(k)]) - double(s.right[std::size_t(k)]);
    d /= kPoints;
    for (int k = 1; k <= kPoints; ++k) s.left[std::size_t(k)] = float(s.left[std::size_t(k)] - d);
  }
  // After the balancing, so that the charts show the levels the buffer holds.
  drawFinal();
  run.spectrum.reset();
  run.precise.reset();
  status_.setText("QELM is Idle.");
  processing_.setText("Idle.");
  status_.report("Analyzer : Spectrum Peak RMS Frequency Spectrum End.");
  status_.SetIdle();
  // Refills the signals cleared in step 2; it has to happen before saveStep writes the buffer.
  envelope.toSignals(slots_.buffer.signals);
  frameCounter_.setText(QString::number(framesRead));
  status_.report("QELM is Idle.");
  status_.report("QELM Analyzer : Spectrum Peak RMS Measurements End.");
  status_.EndProcessing();
  status_.SetIdle();

  slots_.sourceLabel().setText(sourceLabelBefore);

  // 9. Save.
  lastResult = status_.stop ? Result::Stopped : Result::Done;
  // A stopped run leaves its partial averages in the buffer but writes no file. With batchAnalysis
  // set, saving is left out here as well.
  if (!status_.stop && !batchAnalysis) saveStep();

  // 10. End.
  status_.report("QELM Analyzer : Spectrum Peak RMS Ended.");
  status_.EndProcessing();
  status_.SetIdle();
  counter_.setText("Ended.");
  status_.processingOff();
  // Cleared last, so the "analysis" activity still reports a run while the save dialog is open.
  running_ = false;
}

void Analyser::fillMetadata(const QString& taggedFile) {
  // Every analysis starts from empty texts; the audio file's own tags fill what they can.
  AnalysisRecord& b = slots_.buffer;
  const AudioTags tags = readAudioTags(taggedFile);
  // The name of the user's own file, not of its working copy. saveStep puts the analyzer file's
  // name in its place when it saves.
  b.fileName = QFileInfo(taggedFile).fileName();
  b.artistName = tags.artist;
  b.albumName = tags.album;
  b.songName = tags.title;
  b.styleName = tags.genre;
  b.date = tags.date;
  b.version.clear();
  b.note.clear();
}

// Makes the converted WAV the file to analyse and remembers the original for its tags. If the
// conversion gives nothing, the original stays current and false is returned; the caller may still
// analyse it, and openInput then decides whether it can be read.
bool Analyser::useWorkingCopy(const QString& original, const QString& destination, bool normalise) {
  currentAudioFile = original;
  tagSource.clear();
  const QString converted = surroundings_.convertToWav(original, destination, normalise);
  if (converted.isEmpty()) return false;
  currentAudioFile = converted;
  tagSource = original;
  return true;
}

// Takes the first count entries of run.blocks, at most kBatch. A precise analysis has no block
// detector, so for it this just counts blocks, shows progress and lets events in.
void Analyser::analyseBatch(Run& run, int count) {
  const AudioBlock* ptrs[SpectrumAnalysis::kBatch];
  for (int b = 0; b < count; ++b) ptrs[b] = &run.blocks[std::size_t(b)];
  if (run.spectrum) run.spectrum->analyse(ptrs, count);
  run.blocksDone += count;
  showProgress(run);
  // Live charts: every block with ShowSpectrumBuffer, otherwise at most ten times a second.
  const qint64 now = run.elapsed.elapsed();
  if (showSpectrumBuffer_.isChecked() || now - run.lastLiveDraw >= 100) {
    run.lastLiveDraw = now;
    drawLive(run);
  }
  // Lets the stop button and the charts act during the run. Without it the stop flag could not be
  // set from the page until the analysis had ended.
  processPendingEvents();
}

void Analyser::showProgress(Run& run) {
  // Number of the last finished block, counted from 0: after eight blocks it is 7. The expected
  // count is lowered by one where it is shown beside it.
  const long long index = run.blocksDone - 1;
  const int second = QTime::currentTime().second();
  // Worked out once per clock second, which keeps the shown time from flickering between batches.
  if (second != run.lastSecond) {
    run.lastSecond = second;
    run.remaining = remainingTimeText(remainingSeconds(run.elapsed.elapsed() / 1000.0, index, run.totalBlocks));
  }
  // The time and the file name go in with one arg() call, so a "%1" inside a file name is not
  // taken for a place to fill.
  const QString text = QString("QELM Analyzer : %1 of %2  Time : %3  %4")
                           .arg(index)
                           .arg(run.expectedBlocks - 1)
                           .arg(run.remaining, run.fileName);
  status_.setText(text);
  surroundings_.showMasteringProcess(text);
  status_.mainStatusLabel().setText(text);
  timeToGo_.setText(run.remaining);
  const int percent = analysisProgressPercent(index, run.expectedBlocks);
  status_.showProgress(percent);
  chunks_.setText(QString::number(run.readsAtLastBlock));
  bufferIndex_.setText(QString::number(index));
  bufferSize_.setText(QString::number((run.expectedBlocks - 1) * 1024));
  // The callback is optional; unset, it is skipped.
  if (progress) progress(percent, text);
}

// Draws the levels as they stand so far, before any balancing, so the curve can shift when
// drawFinal replaces it.
void Analyser::drawLive(const Run& run) {
  QVector<ChartPoint> left(kPoints), right(kPoints);
  for (int k = 1; k <= kPoints; ++k) {
    const double l = run.precise ? run.precise->leftLevel(k) : run.spectrum->leftAverage(k);
    const double r = run.precise ? run.precise->rightLevel(k) : run.spectrum->rightAverage(k);
    left[k - 1] = {double(k), l, pointLabels_[k]};
    right[k - 1] = {double(k), r, pointLabels_[k]};
  }
  // The first chart gets a copy and the second takes the vector over; swapped, the first call
  // would leave the other chart an emptied one.
  liveLeft_.setPoints(0, left);
  pageLeft_.setPoints(0, std::move(left));
  liveRight_.setPoints(0, right);
  pageRight_.setPoints(0, std::move(right));
}

void Analyser::drawFinal() {
  const Spectrum& s = slots_.buffer.spectrum;
  QVector<ChartPoint> left(kPoints), right(kPoints);
  for (int k = 1; k <= kPoints; ++k) {
    left[k - 1] = {double(k), s.left[std::size_t(k)], pointLabels_[k]};
    right[k - 1] = {double(k), s.right[std::size_t(k)], pointLabels_[k]};
  }
  liveLeft_.setPoints(0, left);
  pageLeft_.setPoints(0, std::move(left));
  liveRight_.setPoints(0, right);
  pageRight_.setPoints(0, std::move(right));
}

void Analyser::saveStep() {
  status_.report("QELM Analyzer : Spectrum Peak RMS Import Audio Ended.");
  refreshSuggestionGrids();
  // Proposes a name beside the analysed file, which is the working copy when there is one.
  QString target = analyzerFileFor(currentAudioFile);
  status_.report("QELM Analyzer : Spectrum Peak RMS Importaudio Save File.");
  // Mastering mode 2 and batch mastering take the proposed name without asking. Otherwise the
  // dialog opens in the folder of the last import.
  if (masteringMode != 2 && !batchMastering) {
    const QString folder = lastImportFile.isEmpty() ? QString() : QFileInfo(lastImportFile).absolutePath();
    const QString chosen = messenger_.saveFile("Save as QELM Analyzer File", kQlzFilter, folder, target);
    // A cancelled dialog keeps the proposed name.
    if (!chosen.isEmpty()) target = chosen;
  }
  const QFileInfo fi(target);
  // The analysed audio itself is never overwritten, neither its working copy nor the file chosen.
  if (samePath(target, currentAudioFile) || (!lastImportFile.isEmpty() && samePath(target, lastImportFile))) {
    messenger_.message(QString("QELM Analyzer : %1 is the analysed audio file; the analysis is not saved over it.")
                           .arg(QDir::toNativeSeparators(target)));
    return;
  }
  // Changed only once the target has passed the check, so a refused save leaves the buffer's name
  // and date as they were.
  slots_.buffer.fileName = fi.fileName();
  slots_.buffer.date = analysisDate(slots_.buffer.date);
  // Set on success only; an empty lastAnalyzerFile tells the caller that nothing was written.
  if (analyzerFile_.WriteAnalyzerFile(target)) lastAnalyzerFile = target;
}

void Analyser::ImportAudio(const QString& suppliedPath) {
  status_.report("QELM Status : Importing Audio Started.");
  QString path = suppliedPath;
  if (path.isEmpty()) {
    const QString last = lastImportFile.isEmpty() ? QString() : QFileInfo(lastImportFile).absolutePath();
    // With no earlier import, or when its folder is gone, the dialog starts in the sources folder.
    const QString start = QFileInfo(last).isDir() ? last : folder_.sources();
    path = messenger_.openFile("Select Audio File", kAudioFilter, start);
    status_.CheckFileNameCharacters(path);
  }
  // A cancelled dialog gives an empty path and ends here too, before anything has changed.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    messenger_.message("Please choose an Audio file. This funtion will abort.");
    return;
  }
  // Must be set before the analysis: saveStep takes the dialog's folder from it and compares the
  // target with it, so the user's own file is not overwritten.
  lastImportFile = path;
  status_.report("QELM Status : Import Audio Open File.");
  fileNameLabel_.setText(QFileInfo(path).fileName());
  // "a.b.mp3" becomes "a.b.wav" in the temp folder. The result is not looked at, because a failed
  // conversion leaves the original as the current file and the analysis reports what it cannot
  // read.
  useWorkingCopy(path, QDir(folder_.temp()).filePath(QFileInfo(path).completeBaseName() + ".wav"),
                 surroundings_.normaliseImport());
  AnalyseAudioFile();
  // Cleared after the run has seen it; left set, it would end the next analysis after its first
  // block.
  status_.stop = false;
  status_.report("QELM Status : Import Audio Running.");
}

// Asks for the stop rather than carrying it out: the read loop sees the flag at the end of a block
// and finishes its averages. The running sequence, the mastering and the players are told to stop
// here directly.
void Analyser::StopButtonClick() {
  status_.processingOn();
  status_.run.setSequenceRunning(false);
  status_.stop = true;
  status_.report("QELM Status : Analyzing *** User Stop ***");
  status_.EndProcessing();
  status_.showProgress(0);
  surroundings_.stopMastering();
  stopPlayers();
  status_.EndProcessing();
  status_.report("QELM Status : User STOP.");
  status_.processingOff();
}

}  // namespace qelm
