// The converters' command lines as argument lists, for every shape the settings produce.
#include <gtest/gtest.h>

#include "support/tools_rig.h"

namespace qelm::test {
namespace {

// One row of the WAV table: the page settings, the arguments of wavCommand and the list it must
// return. The three page values are item indices, so bits 1 selects an item and does not mean one
// bit.
struct WavCase {
  const char* what;
  int bits, rate, channels;  // convert page items
  bool normalise;
  // 0 leaves depth, rate and channels to the page. A depth such as 24 replaces all three: items 0,
  // 0, 0 mean 8 bit, 8 kHz, mono, yet the command asks for 24 bit, 44100 Hz and 2 channels.
  int forceBits;
  const char* tail;
  QStringList expected;  // with IN and OUT for the two paths
};

TEST(ConverterCommand, WavCommandLines) {
  // With false the rig skips the set-up script, which is enough here: the test builds argument
  // lists and starts no converter.
  ToolsRig rig(false);
  const WavCase cases[] = {
      {"FLAC forced to 16 bit", 1, 5, 1, false, 16, "", {"IN", "-b", "16", "OUT", "channels", "2", "rate", "44100"}},
      {"forced 24 bit overrides 8 bit, 8 kHz, mono",
       0,
       0,
       0,
       false,
       24,
       "",
       {"IN", "-b", "24", "OUT", "channels", "2", "rate", "44100"}},
      {"forced 32 bit is integer PCM",
       4,
       6,
       0,
       false,
       32,
       "",
       {"IN", "-b", "32", "OUT", "channels", "2", "rate", "44100"}},
      {"page: 32 bit float, 48 kHz, mono",
       4,
       6,
       0,
       false,
       0,
       "",
       {"IN", "-b", "32", "-e", "float", "OUT", "channels", "1", "rate", "48000"}},
      {"page: 64 bit float, 96 kHz",
       6,
       7,
       1,
       false,
       0,
       "",
       {"IN", "-b", "64", "-e", "float", "OUT", "channels", "2", "rate", "96000"}},
      {"page: 8 bit, 8 kHz", 0, 0, 1, false, 0, "", {"IN", "-b", "8", "OUT", "channels", "2", "rate", "8000"}},
      {"the item labelled 352,800 Hz gives 352800",
       2,
       9,
       1,
       false,
       0,
       "",
       {"IN", "-b", "24", "OUT", "channels", "2", "rate", "352800"}},
      {"normalise is the first option",
       1,
       5,
       1,
       true,
       16,
       "",
       {"--norm=-0.1", "IN", "-b", "16", "OUT", "channels", "2", "rate", "44100"}},
      {"gain tail at the end",
       1,
       5,
       1,
       false,
       16,
       " vol 2.35 dB",
       {"IN", "-b", "16", "OUT", "channels", "2", "rate", "44100", "vol", "2.35", "dB"}},
  };
  // One converter serves all rows, so each row sets every page item and the gain tail; a setting
  // left out would carry over from the row before.
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.what);
    rig.converter.bits.setIndex(c.bits);
    rig.converter.rate.setIndex(c.rate);
    rig.converter.channels.setIndex(c.channels);
    // The tail is one string with a leading blank but must arrive as separate arguments: " vol
    // 2.35 dB" becomes vol, 2.35 and dB at the end of the list.
    rig.converter.gainTail = c.tail;
    const ConverterCommand cmd = rig.converter.wavCommand("IN", "OUT", c.normalise, c.forceBits);
    EXPECT_EQ(cmd.program, "QELMsox");
    EXPECT_EQ(cmd.folder, "Sox");
    EXPECT_EQ(cmd.args, c.expected);
  }
}

TEST(ConverterCommand, Mp3BitRates) {
  ToolsRig rig(false);
  Converter& c = rig.converter;
  struct Case {
    const char* what;
    // Decides whether the page item or the boxes count. In the mastering row page item 4 stands
    // for 320, yet the ticked 96 and 256 give 256.
    Mp3RateOrigin origin;
    int pageItem;
    std::array<bool, 5> boxes;  // 96, 128, 192, 256, 320
    QStringList expected;
  };
  const Case cases[] = {
      {"plain 320", Mp3RateOrigin::ConvertPage, 4, {false, false, false, false, true}, {"S", "-C", "320", "D"}},
      {"\"64 Kbps\" encodes at 96", Mp3RateOrigin::ConvertPage, 0, {}, {"S", "-C", "96", "D"}},
      {"\"196 Kbps\" encodes at 192", Mp3RateOrigin::ConvertPage, 2, {}, {"S", "-C", "192", "D"}},
      {"mastering boxes: the last ticked wins",
       Mp3RateOrigin::MasteringBoxes,
       4,
       {true, false, false, true, false},
       {"S", "-C", "256", "D"}},
      {"no box ticked: no bit-rate option",
       Mp3RateOrigin::MasteringBoxes,
       0,
       {false, false, false, false, false},
       {"S", "D"}},
      {"320 with only 96 ticked", Mp3RateOrigin::At320, 0, {true, false, false, false, false}, {"S", "-C", "320", "D"}},
      {"320 whatever the convert page says", Mp3RateOrigin::At320, 1, {}, {"S", "-C", "320", "D"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.mp3Rate.setIndex(k.pageItem);
    for (int i = 0; i < 5; ++i) c.masterTo[i]->setChecked(k.boxes[i]);
    EXPECT_EQ(c.mp3Command("S", "D", false, k.origin).args, k.expected);
  }
  // Set after the loop because the rows expect no tail. The 128 expected below comes from page
  // item 1, which the last row left selected, so adding a row with another item at the end changes
  // this result.
  c.gainTail = " vol -4.50 dB";
  EXPECT_EQ(c.mp3Command("S", "D", true, Mp3RateOrigin::ConvertPage).args,
            (QStringList{"--norm=-0.1", "S", "-C", "128", "D", "vol", "-4.50", "dB"}));
  // The text form quotes paths, as the status history shows it.
  EXPECT_EQ(soxMp3Command("/a b/s.wav", "/a b/s.mp3", false, {"-C", "320"}, "").text(),
            "QELMsox \"/a b/s.wav\" -C 320 \"/a b/s.mp3\"");
}

TEST(ConverterCommand, Decoders) {
  struct Case {
    const char* ext;
    const char* program;
    QStringList args;
  };
  const Case cases[] = {
      // A name that begins with "-" is given from "./", so no decoder reads it as an option.
      {".aac", "QELMfaad", {"./-x.aac", "./-x.wav"}},
      {".m4a", "QELMfaad", {"./-x.m4a", "./-x.wav"}},
      {".ape", "QELMmac", {"./-x.ape", "./-x.wav", "-d"}},
      {".wma", "QELMwma2wav", {"-i", "./-x.wma", "-o", "./-x.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    // The third argument is the output's name without an extension: "-x" becomes "./-x.wav". The
    // source name carries its own extension.
    const auto cmd = decoderCommand(c.ext, QString("-x") + c.ext, "-x");
    ASSERT_TRUE(cmd.has_value());
    EXPECT_EQ(cmd->program, c.program);
    EXPECT_EQ(cmd->args, c.args);
  }
  // No value means that decoderCommand has no separate decoder for the extension.
  for (const char* ext : {".wav", ".mp3", ".mp2", ".flac", ".ogg", ".wv"})
    EXPECT_FALSE(decoderCommand(ext, "x", "x").has_value()) << ext;
  EXPECT_EQ(decoderWaitMs(".aac"), 500);
  EXPECT_EQ(decoderWaitMs(".wma"), 200);
}

TEST(ConverterCommand, ConvertedFileNames) {
  ToolsRig rig(false);
  Converter& c = rig.converter;
  struct Case {
    int bits, rate, channels;
    const char* suffix;
  };
  // The letter after the depth tells the sample type: bits item 5 gives 64b and item 6 gives 64f.
  // Rates are shortened, so item 5 reads sr44k1, and item 9, which is 352800 in the command, reads
  // sr352k.
  const Case cases[] = {{2, 6, 1, "_24b_sr48k_Stereo.wav"},
                        {0, 0, 0, "_8b_sr8k_Mono.wav"},
                        {4, 5, 1, "_32f_sr44k1_Stereo.wav"},
                        {6, 9, 0, "_64f_sr352k_Mono.wav"},
                        {5, 1, 1, "_64b_sr11k_Stereo.wav"}};
  for (const Case& k : cases) {
    c.bits.setIndex(k.bits);
    c.rate.setIndex(k.rate);
    c.channels.setIndex(k.channels);
    EXPECT_EQ(c.convertSuffix(), k.suffix);
  }
}

TEST(ConverterCommand, ConsoleOptionsStayTicked) {
  ToolsRig rig(false);
  for (CheckBox* box : {&rig.converter.hideConsole, &rig.converter.minimizeConsole}) {
    // The tick has to be back when this call returns, since the next line reads it without running
    // the event loop.
    box->setChecked(false);
    EXPECT_TRUE(box->isChecked()) << box->name().toStdString();
  }
}

}  // namespace
}  // namespace qelm::test
