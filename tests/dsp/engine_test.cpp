/*
 * Pulls known signals through the audio units and compares what comes out with values worked out
 * by hand or with a reference signal. A unit is given its input with setInput() and does its work
 * when something downstream reads: drain(), a direct read(), or in the last test the recorder on
 * its own thread. Stereo buffers are interleaved, left first, so size() counts samples and size()
 * / 2 counts frames, and the two must not be mixed up in ranges. Displays and file handling are
 * checked the same way, with a clock set by hand and files in a temporary directory.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>

#include "core/control_model.h"
#include "processors/connector_displays.h"
#include "audio/connector.h"
#include "audio/fft_equaliser.h"
#include "audio/fir_filter.h"
#include "audio/mixer.h"
#include "audio/pass_through.h"
#include "audio/sample_floats.h"
#include "audio/trigger_recorder.h"
#include "audio/volume.h"
#include "formats/buffered_sound_file.h"
#include "audio/wave_reader.h"
#include "memory_source.h"

using namespace qelm;
using namespace qelm::test;

namespace {

double db(double ratio) { return 20 * std::log10(ratio); }

// Sum of two sines, left and right alike, with a little noise so every bin carries something.
Frames programme(double seconds) {
  // The sum is cast back without clipping, so the amplitudes have to total less than full scale;
  // here they come to 0.65. Louder parts would need clipSample().
  Frames a = sine(1000, 0.3, seconds), b = sine(100, 0.3, seconds), n = noise(0.05, seconds, 7);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = Sample(a[i] + b[i] + n[i]);
  return a;
}

}  // namespace

// A filter at 0 dB is added on purpose, so the signal still goes through the whole transform and
// overlap path and any error in the window's reconstruction shows.
TEST(FftEqualiser, FlatResponseReturnsTheInputForEveryLengthAndWindow) {
  const Frames in = programme(1.3);
  for (int length : {1024, 2048, 4096}) {
    for (const QString& window : fftWindowNames()) {
      MemorySource src(in);
      FftEqualiser eq(FftEqualiser::Channel::Left);
      eq.setFftLength(length);
      eq.setWindow(fftWindowFromName(window));
      eq.addFilter(true, 0.0, 2000, 500);
      eq.reset();
      eq.setInput(&src);
      const Frames out = drain(eq, 777);
      // Equal length means that the equaliser neither adds its delay at the front nor drops the
      // tail. It also has to hold before the loop below may index out by in's size.
      ASSERT_EQ(out.size(), in.size()) << length << " " << window.toStdString();
      int worst = 0;
      for (std::size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::abs(out[i] - in[i]));
      // One step of 16 bits is allowed for rounding on the way back from floating point.
      EXPECT_LE(worst, 1) << length << " " << window.toStdString();
    }
  }
}

TEST(FftEqualiser, BandGainRaisesItsSineAndLeavesOthers) {
  const double seconds = 2;
  for (bool left : {true, false}) {
    const int ch = left ? 0 : 1;
    auto run = [&](double hz) {
      MemorySource src(sine(hz, 0.25, seconds));
      FftEqualiser eq(left ? FftEqualiser::Channel::Left : FftEqualiser::Channel::Right);
      // The arguments after the gain are the upper and then the lower edge, so this raises 800 to
      // 1250 Hz by 6 dB: 1000 Hz lies inside, 100 Hz well outside.
      eq.addFilter(true, 6.0, 1250, 800);
      eq.reset();
      eq.setInput(&src);
      const Frames out = drain(eq);
      // Leaves out 8192 frames at each end, where the sine starts and stops inside a transform
      // block. Of the 88200 frames in 2 s, 8192 to 80008 are measured.
      const std::size_t from = 8192, to = out.size() / 2 - 8192;
      const Frames ref = sine(hz, 0.25, seconds);
      // Gives the gain in dB of the channel the equaliser was built for, then that of the opposite
      // channel, each against the same stretch of the untouched sine.
      return std::pair{db(channelRms(out, ch, from, to) / channelRms(ref, ch, from, to)),
                       db(channelRms(out, 1 - ch, from, to) / channelRms(ref, 1 - ch, from, to))};
    };
    const auto [k1, other1] = run(1000);
    EXPECT_NEAR(k1, 6.0, 0.3);
    EXPECT_NEAR(other1, 0.0, 0.01);  // the channel not named passes unchanged
    EXPECT_NEAR(run(100).first, 0.0, 0.3);
  }
}

TEST(FftEqualiser, LaterItemsOverrideAndDisabledPasses) {
  FftEqualiser eq;
  eq.setFftLength(4096);
  const double w = FftEqualiser::binWidth(4096);
  eq.addFilter(true, 3, 1000, 500);
  eq.addFilter(true, -4, 2000, 900);
  eq.addFilter(false, 9, 3000, 0);
  // The ranges 500 to 1000 Hz and 900 to 2000 Hz overlap, and the one added later wins: 600 Hz
  // gets 3 dB, but 950 Hz gets -4. 2500 Hz is covered only by the disabled item, so it stays at 0
  // rather than 9.
  const auto g = eq.binGainsDb();
  EXPECT_EQ(g[std::size_t(std::trunc(600 / w))], 3);
  EXPECT_EQ(g[std::size_t(std::trunc(950 / w))], -4);
  EXPECT_EQ(g[std::size_t(std::trunc(1000 / w))], -4);
  EXPECT_EQ(g[std::size_t(std::trunc(2500 / w))], 0);
  // A length that is no power of two goes down to the next one, 3000 to 2048 and 5000 to 4096,
  // while 4 is raised to the minimum of 8.
  for (auto [asked, got] : std::vector<std::pair<int, int>>{{5000, 4096}, {4, 8}, {3000, 2048}, {1024, 1024}}) {
    eq.setFftLength(asked);
    EXPECT_EQ(eq.fftLength(), got);
  }

  // Switched off, the equaliser has to return the samples bit for bit, with no rounding step,
  // although a 12 dB boost over nearly the whole range is set.
  const Frames in = programme(0.5);
  MemorySource src(in);
  FftEqualiser off;
  off.addFilter(true, 12, 20000, 0);
  off.setEnabled(false);
  off.reset();
  off.setInput(&src);
  EXPECT_EQ(drain(off), in);
}

TEST(Volume, ChannelGainsFollowThePanningRule) {
  // 16384 is unity for volume and the full travel for panning. Panning only lowers the side it
  // moves away from: volume 8000 at 4096 gives left 8000 × (16384 - 4096) / 16384 = 6000 and
  // leaves right at 8000.
  struct Case {
    int volume, panning, left, right;
  } cases[] = {{16384, 0, 16384, 16384},    {16384, -16384, 16384, 0}, {16384, 16384, 0, 16384},
               {16384, -8192, 16384, 8192}, {8000, 4096, 6000, 8000},  {32768, 0, 32768, 32768}};
  for (const Case& c : cases) {
    int l, r;
    Volume::channelGains(c.volume, c.panning, l, r);
    EXPECT_EQ(l, c.left) << c.volume << "/" << c.panning;
    EXPECT_EQ(r, c.right) << c.volume << "/" << c.panning;
  }
  // Out-of-range settings are clamped, not refused: volume to twice unity, panning to fully left.
  Volume v;
  v.setVolume(99999);
  v.setPanning(-99999);
  EXPECT_EQ(v.volume(), 32768);
  EXPECT_EQ(v.panning(), -16384);
  // Gain 32768 doubles: 1000 becomes 2000, and both full-scale samples must clip instead of
  // wrapping round.
  Frames f = {1000, 1000, -32768, 32767};
  Volume::apply(f.data(), 2, 32768, 0);
  EXPECT_EQ(f, (Frames{2000, 2000, -32768, 32767}));
  // Blocks of any length give each sample (x × gain + 8192) >> 14, clipped, per channel.
  for (const auto& [volume, panning] : {std::pair{16382, 0}, {32768, -5000}, {7000, 16000}}) {
    const Frames in = noise(1.0, 0.001);
    for (int frames : {1, 3, 4, 7, 44}) {
      Frames out(in.begin(), in.begin() + 2 * frames);
      Volume::apply(out.data(), frames, volume, panning);
      int gains[2];
      Volume::channelGains(volume, panning, gains[0], gains[1]);
      // Adding 8192, half of 16384, rounds to nearest: 3 × 16382 = 49146 would shift down to 2,
      // but with the half it gives 3. The largest product, 32768 × 32768 = 2^30, still fits an
      // int.
      for (int i = 0; i < 2 * frames; ++i)
        ASSERT_EQ(out[std::size_t(i)], clipSample((in[std::size_t(i)] * gains[i % 2] + 8192) >> 14)) << i;
    }
  }
}

TEST(Mixer, AddsAndClips) {
  // Input 1 is left unset and b is one frame shorter than a, so the mix has to skip a gap and go
  // on until the longest input ends. The last frame, 5 and 5, is a's alone; 30000 + 10000 clips to
  // 32767.
  MemorySource a(Frames{30000, -30000, 100, 200, 5, 5}), b(Frames{10000, -10000, 1, 2});
  Mixer m;
  m.setInput(0, &a);
  m.setInput(2, &b);
  EXPECT_EQ(drain(m), (Frames{32767, -32768, 101, 202, 5, 5}));
}

// The vector conversion rounds and clips as clipSample() does, in the vectors and in the tail.
TEST(SampleFloats, FloatsToSamplesRoundsAndClipsAsClipSample) {
  // The values sit on ties such as 0.5 and 2.5, just below a tie, around both 16-bit limits and
  // far beyond them, where a plain cast to 16 bits would go wrong.
  const std::vector<float> values = {0.f,     -0.f,     0.5f,      -0.5f,     1.49999f, -1.5f,    2.5f,
                                     -2.5f,   32766.4f, 32766.5f,  32767.f,   32767.6f, 40000.f,  -32767.5f,
                                     -32768.f, -32768.7f, -1e9f,   1e9f,      123.456f, -7.5f,    0.49999997f};
  for (int n : {int(values.size()), 8, 7, 1}) {
    // The filler 1234 is the expected result of none of the values, so a sample the conversion
    // skips is noticed.
    std::vector<Sample> out(std::size_t(n), 1234);
    floatsToSamples(values.data(), out.data(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[std::size_t(i)], clipSample(values[std::size_t(i)])) << values[std::size_t(i)];
  }
}

TEST(FirFilter, BreakpointsInterpolateWithVerticalEdges) {
  // A breakpoint is a gain in dB and a frequency; two at the same frequency make a vertical step.
  // Between points the amplitude is interpolated, not the dB: halfway from 1.0 to 0.5 (-6.0206 dB)
  // is 0.75, where dB interpolation would give about 0.71. Past the last point its value holds.
  FirFilter f;
  f.addBreakpoint(-120, 0);
  f.addBreakpoint(-120, 1000);
  f.addBreakpoint(0, 1000);
  f.addBreakpoint(0, 4000);
  f.addBreakpoint(-6.0206, 6000);
  EXPECT_NEAR(f.amplitudeAt(500), 1e-6, 1e-9);
  EXPECT_NEAR(f.amplitudeAt(1000), 1e-6, 1e-9);  // on the edge: the first
  EXPECT_NEAR(f.amplitudeAt(1001), 1.0, 1e-9);
  EXPECT_NEAR(f.amplitudeAt(5000), 0.75, 1e-4);
  EXPECT_NEAR(f.amplitudeAt(15000), 0.5, 1e-4);
  const auto taps = f.taps();
  ASSERT_EQ(taps.size(), 127u);
  // Mirror symmetry about the middle tap is what gives the filter linear phase.
  for (std::size_t i = 0; i < taps.size(); ++i) EXPECT_FLOAT_EQ(taps[i], taps[taps.size() - 1 - i]);

  // A band-pass passes its middle and stops far outside.
  auto gain = [](double hz) {
    FirFilter bp;
    bp.addBreakpoint(-120, 0);
    bp.addBreakpoint(-120, 1500);
    bp.addBreakpoint(0, 1500);
    bp.addBreakpoint(0, 6000);
    bp.addBreakpoint(-120, 6000);
    bp.addBreakpoint(-120, 22050);
    MemorySource src(sine(hz, 0.5, 0.5));
    bp.setInput(&src);
    const Frames out = drain(bp);
    // The first 2000 frames are skipped so that the start of the sine, spread over the 127 taps,
    // does not count.
    return channelRms(out, 0, 2000, out.size() / 2) / channelRms(sine(hz, 0.5, 0.5), 0, 2000, out.size() / 2);
  };
  EXPECT_NEAR(db(gain(3000)), 0, 0.5);
  EXPECT_LT(db(gain(100)), -30);
  EXPECT_LT(db(gain(15000)), -30);
}

TEST(Connector, RaisesOverflowPerChannelAndMeasuresOnTrigger) {
  MemorySource src(Frames{100, 32767, -200, 5});
  Connector c;
  c.setInput(&src);
  std::vector<int> overflows;
  int triggers = 0;
  c.onPcmOverflow = [&](int ch) { overflows.push_back(ch); };
  c.onTrigger = [&] { ++triggers; };
  drain(c);
  // Only the right channel reaches full scale, so a single report for channel 1 is expected.
  EXPECT_EQ(overflows, std::vector<int>{1});
  c.trigger();
  EXPECT_EQ(triggers, 1);
  // The level is the largest absolute sample per channel: on the left that is the -200 of the
  // second frame, not the 100 before it.
  EXPECT_NEAR(c.level(0), 200 / 32768.0, 1e-6);
  EXPECT_NEAR(c.level(1), 32767 / 32768.0, 1e-6);
}

TEST(ConnectorDisplays, ShowTheLatestBlockPerChannelAtMostOncePerInterval) {
  ControlModel model;
  ConnectorDisplayNames names;
  names.page = names.spectrogramPage = "DSP-EQ Processor/DSP-EQ Player";
  names.levels = {"Ll1", "Lr1"};
  names.meters = {"MMMeter1", "MMMeter2"};
  names.oscilloscopes = {"MMOscope1", "MMOscope2"};
  names.spectra = {"CSpectrumL", "CSpectrumR"};
  names.spectrograms = {"MMSpectrogram1", "MMSpectrogram2"};
  Clock clock{0};
  clock.setNow(1000);
  ConnectorDisplays d(model, names, clock);
  // Only the left channel carries the sine, so the right-hand displays show what silence looks
  // like.
  MemorySource src(sine(1000, 0.5, 0.1, true, false));
  Connector c;
  c.setInput(&src);
  std::vector<Sample> block(2 * kBlockFrames);
  ASSERT_EQ(c.read(block.data(), kBlockFrames), kBlockFrames);
  c.trigger();
  // capture() takes the frame from the connector and show() puts it on the controls; until show()
  // runs the controls keep their old values.
  ASSERT_TRUE(d.capture(c, true));
  EXPECT_EQ(d.levels[0]->position(), 0) << "the main thread shows a frame at its refresh";
  d.show();

  EXPECT_NEAR(d.levels[0]->position(), 50, 1);
  EXPECT_EQ(d.levels[1]->position(), 0);
  // 0.5 / √2 = 0.354, which is -9.03 dB.
  EXPECT_EQ(d.meters[0]->text(), "-9.0 dB");  // RMS of a half-scale sine
  EXPECT_EQ(d.meters[1]->text(), "-inf dB");
  const ChartSeries scope = d.oscilloscopes[0]->series(0);
  ASSERT_EQ(scope.points.size(), ConnectorDisplays::kScopePoints);
  double top = 0;
  for (const ChartPoint& p : scope.points) top = std::max(top, std::abs(p.y));
  EXPECT_GT(top, 0.45);
  EXPECT_LE(top, 0.5);
  // The loudest spectrogram band is the one holding 1 kHz (bands 20 Hz..20 kHz, log spaced).
  const auto columns = d.spectrograms[0]->columns();
  ASSERT_EQ(columns.size(), 1);
  const int loudest = int(std::max_element(columns[0].begin(), columns[0].end()) - columns[0].begin());
  const int bands = ConnectorDisplays::kSpectrogramBands;
  // 20 Hz to 20 kHz is a factor of 1000, so 1 kHz, 50 times the bottom, lies ln 50 / ln 1000 =
  // 0.57 of the way up the bands.
  EXPECT_EQ(loudest, int(std::floor(bands * std::log(1000.0 / 20) / std::log(1000.0))));
  const auto right = d.spectrograms[1]->columns();
  ASSERT_EQ(right.size(), 1);
  for (float v : right[0]) EXPECT_LE(v, -90);
  const ChartSeries spectrum = d.spectra[0]->series(0);
  ASSERT_EQ(spectrum.points.size(), ConnectorDisplays::kSpectrumBands);
  EXPECT_GT(spectrum.points.first().x, 20);
  EXPECT_LT(spectrum.points.last().x, 20000);

  // Within the interval a trigger takes no frame; once it has passed, the next one does. Frames
  // taken between two refreshes each add their spectrogram column.
  clock.advance(ConnectorDisplays::kIntervalMs - 1);
  // The refused trigger must not restart the interval, or the one a millisecond later would be
  // refused too.
  EXPECT_FALSE(d.capture(c));
  clock.advance(1);
  EXPECT_TRUE(d.capture(c));
  clock.advance(ConnectorDisplays::kIntervalMs);
  EXPECT_TRUE(d.capture(c));
  d.show();
  // One column from the first show() plus the two frames captured since.
  EXPECT_EQ(d.spectrograms[0]->columns().size(), 3);
  // A stop empties the displays and drops a frame no refresh showed yet.
  clock.advance(ConnectorDisplays::kIntervalMs);
  // This frame is captured but not shown, so the show() after clear() would bring it back if
  // clear() emptied only the controls.
  ASSERT_TRUE(d.capture(c));
  d.clear();
  d.show();
  EXPECT_EQ(d.levels[0]->position(), 0);
  EXPECT_TRUE(d.spectrograms[0]->columns().isEmpty());
  EXPECT_TRUE(d.oscilloscopes[0]->series(0).points.isEmpty());
}

// A sound file written where a longer file was leaves nothing of it behind; a new one is made.
TEST(WaveFiles, SoundFileWrittenOverALongerFileIsOnlyTheNew) {
  QTemporaryDir dir;
  const Frames frames = programme(0.1);
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing);
    const QString path = dir.filePath(existing ? "old.wav" : "new.wav");
    if (existing) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(QByteArray(200000, 'x'));
    }
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    BufferedSoundFile out;
    ASSERT_TRUE(out.open(path, SFM_WRITE, &info));
    ASSERT_EQ(sf_writef_short(out.get(), frames.data(), sf_count_t(frames.size() / 2)), sf_count_t(frames.size() / 2));
    // Closing comes before the size check, since the header and anything still buffered are only
    // complete then.
    ASSERT_TRUE(out.close());
    // A 44-byte header and two bytes a sample: far below the 200000 bytes of the old file, so any
    // remainder would show.
    EXPECT_EQ(QFileInfo(path).size(), 44 + qint64(frames.size()) * 2);
    Frames back;
    ASSERT_TRUE(readWav(path, back));
    EXPECT_EQ(back, frames);
  }
}

// A peek hands out what the next read will, through a gain too, and leaves the position, the end
// and a waiting seek alone.
TEST(WaveFiles, ReaderPeeksWithoutMoving) {
  QTemporaryDir dir;
  const Frames stereo = programme(0.5);
  Frames mono(stereo.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = stereo[2 * i];
  for (const int channels : {2, 1}) {
    SCOPED_TRACE(channels);
    const QString path = dir.filePath(QString("in%1.wav").arg(channels));
    ASSERT_TRUE(writeWav(path, channels == 2 ? stereo : mono, 44100, channels));
    WaveReader reader;
    int closes = 0;
    reader.onClose = [&] { ++closes; };
    ASSERT_TRUE(reader.setFileName(path));
    Volume gain;
    gain.setInput(&reader);
    gain.prepare(ProcessSpec{});
    gain.setVolume(12000);
    const std::int64_t frames = reader.lengthFrames();
    std::vector<Sample> peeked(std::size_t(frames) * 2 + 64), read(peeked.size());
    // Moves off the start, so a peek that read from the beginning of the file would not match. All
    // reads in the loop end at frame 8097 of 22050, clear of the end.
    ASSERT_EQ(gain.read(read.data(), 1000), 1000);
    std::int64_t position = 1000;
    for (const int want : {4096, 1, 3000}) {
      ASSERT_EQ(gain.peek(peeked.data(), want), want);
      EXPECT_EQ(reader.positionFrames(), position);
      ASSERT_EQ(gain.read(read.data(), want), want);
      position += want;
      EXPECT_TRUE(std::equal(read.begin(), read.begin() + 2 * want, peeked.begin()));
    }
    // A seek after a peek: the read starts where the seek says; a seek that waits: no peek; at the
    // end, what is left, and no end raised.
    ASSERT_EQ(reader.peek(peeked.data(), 500), 500);
    reader.setPositionFrames(frames - 100);
    // The new position takes effect at the next read; until then a peek has nothing valid to hand
    // out and returns 0.
    EXPECT_EQ(reader.peek(peeked.data(), 50), 0);
    ASSERT_EQ(reader.read(read.data(), 10), 10);
    const std::size_t first = std::size_t(frames - 100);
    EXPECT_EQ(read[0], channels == 2 ? stereo[2 * first] : mono[first]);
    // Sample 19 is the right side of the tenth frame. The reader delivers a mono file as stereo,
    // so there it equals mono frame 9.
    EXPECT_EQ(read[19], channels == 2 ? stereo[2 * first + 19] : mono[first + 9]);
    EXPECT_EQ(reader.peek(peeked.data(), 4096), 90);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(reader.positionFrames(), frames - 90);
    // Only a read that runs into the end raises onClose; the peek above got the same 90 frames
    // without it.
    ASSERT_EQ(reader.read(read.data(), 4096), 90);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 180, peeked.begin()));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(reader.peek(peeked.data(), 10), 0);
  }
}

TEST(WaveFiles, ReaderPositionsAndRecorderRenderOnItsOwnThread) {
  ensureApplication();
  QTemporaryDir dir;
  const QString in = dir.filePath("in.wav"), out = dir.filePath("out.wav");
  const Frames frames = programme(2.0);
  ASSERT_TRUE(writeWav(in, frames));
  WaveReader reader;
  int closes = 0;
  reader.onClose = [&] { ++closes; };
  ASSERT_TRUE(reader.setFileName(in));
  EXPECT_EQ(reader.durationMs(), 2000);
  EXPECT_EQ(reader.dataSize(), qint64(frames.size()) * 2);
  reader.setPositionMs(1000);
  EXPECT_EQ(reader.positionFrames(), 44100);
  reader.stop();
  EXPECT_EQ(reader.positionMs(), 0);
  EXPECT_FALSE(reader.setFileName(dir.filePath("missing.wav")));
  EXPECT_TRUE(reader.lastError().contains("missing.wav"));
  // The failed call above named another file, so the good one is set again before the chain is
  // built on the reader.
  ASSERT_TRUE(reader.setFileName(in));

  Volume vol;
  vol.setInput(&reader);
  // Half of unity, which the comparison with frames[i] / 2 below relies on.
  vol.setVolume(8192);
  RingBuffer ring;
  ring.setInput(&vol);
  int blocks = 0;
  // Counts full blocks only: 4096 bytes are 1024 stereo frames, and 88200 = 86 × 1024 + 136.
  ring.onBufferLoad = [&](int bytes) { blocks += bytes == 4096; };
  WaveWriter writer;
  writer.setFileName(out);
  TriggerRecorder rec;
  rec.setInput(&ring);
  rec.setOutput(&writer);
  bool stopped = false;
  std::thread::id hookThread;
  rec.onBufferFilled = [&](Sample*, int) { hookThread = std::this_thread::get_id(); };
  rec.onStop = [&] { stopped = true; };
  ASSERT_TRUE(rec.start());
  ASSERT_TRUE(waitUntil([&] { return bool(stopped); }, 10000));
  EXPECT_NE(hookThread, std::this_thread::get_id());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(blocks, 86);  // 88200 frames: 86 full blocks and a short one
  // The output is read back only after close(); by then it must stand under its final name with no
  // .part file left.
  rec.close();
  Frames written;
  ASSERT_TRUE(readWav(out, written));
  ASSERT_EQ(written.size(), frames.size());
  // The odd stride makes the check alternate between left and right samples.
  for (std::size_t i = 0; i < frames.size(); i += 997) EXPECT_NEAR(written[i], frames[i] / 2.0, 1.0);
  EXPECT_FALSE(QFile::exists(out + ".part"));
}
