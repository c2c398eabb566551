/*
 * Builds the window's page structure once and answers questions about it by walking it. Small
 * helpers let build() spell the tree as nested lists, in which page controls hold pages and pages
 * hold further page controls. A second walk then writes each page's path, and the finished tree
 * stays in a static that is handed out as const. The two collecting functions go through it depth
 * first, so their results follow the order in which build() lists the pages.
 */
#include "core/page_tree.h"

#include <initializer_list>

namespace qelm {
namespace {

// The path stays empty here, because a page does not know what it will be put into.
PageNode page(QString caption, std::initializer_list<PageControlNode> controls = {}) {
  PageNode p;
  p.caption = std::move(caption);
  p.controls = controls;
  return p;
}

PageControlNode pages(QString name, std::initializer_list<PageNode> list) {
  PageControlNode c;
  c.name = std::move(name);
  c.pages = list;
  return c;
}

// A page with no page controls in it, the end of a branch.
PageNode plain(const char* caption) { return page(caption); }

// Changes the nodes in place, hence the references that are not const. A page's path is set before
// its nested controls are visited, since it is their parent: "Analyzer Suggestion", then "Analyzer
// Suggestion/Compressor Data", then "Analyzer Suggestion/Compressor Data/Data".
void fillPaths(PageControlNode& control, const QString& parent) {
  for (PageNode& p : control.pages) {
    p.path = parent.isEmpty() ? p.caption : parent + "/" + p.caption;
    for (PageControlNode& c : p.controls) fillPaths(c, p.path);
  }
}

PageControlNode build() {
  PageControlNode root = pages(
      "QELMmainTab",
      {
          page("Quick Start"),
          page("Audio Master",
               {pages("AudioMasterTab", {plain("Audio Master Single Track"), plain("Audio Mastering Document")})}),
          page("Batch Master"),
          page("Analyzer Files", {pages("AnalyzerFilesTab", {plain("QELM Analyzer"), plain("QELM Sources"),
                                                              plain("QELM Reference Database")})}),
          page("Analyzer Suggestion",
               {pages("SuggestionUpperTab",
                      {plain("Frequency Spectrum"), plain("EQ Data"), plain("EQ Fletcher Munson ISO 226-187"),
                       page("Compressor Data", {pages("CompressorDataTab", {plain("Suggestion"), plain("Data")})}),
                       page("Loudness Data", {pages("LoudnessDataTab", {plain("Source"), plain("Reference"),
                                                                         plain("QELM Iso Loudness Curves")})}),
                       plain("Data"), plain("EQ Suggestion"), plain("Compression Suggestion"),
                       plain("Loudness Suggestion")}),
                pages("SuggestionLowerTab",
                      {plain("Source and Reference"), plain("Reference Centre Adjust"), plain("Reference Left Adjust"),
                       plain("Reference Right Adjust"), plain("Measurements and Corrections"), plain("Source File"),
                       plain("Reference File"), plain("Options")})}),
          page("DSP-EQ Processor",
               {pages("EqUpperTab", {plain("DSP-EQ Suggestion"), plain("Mixing EQ Suggestion"), plain("Spectrogram")}),
                pages("EqLowerTab", {plain("DSP-EQ Player"), plain("DSP-EQ Centre Adjust"), plain("DSP-EQ Left Adjust"),
                                     plain("DSP-EQ Right Adjust"), plain("DSP-EQ Options")})}),
          page("DSP-Compressor Processor",
               {pages("CompressorUpperTab", {plain("DSP-Compressor Status"), plain("Mixing Compressor Suggestion"),
                                             plain("AGC Data"), plain("Spectrum")}),
                pages("CompressorLowerTab",
                      {plain("DSP-Compressor Player"),
                       page("DSP-Compressor Controls",
                            {pages("CompressorBandsTab",
                                   {plain("Multiband 1"), plain("Multiband 2"), plain("Multiband 3"),
                                    plain("Multiband 4"), plain("Multiband 5"), plain("Multiband 6"),
                                    plain("Multiband 7"), plain("Multiband 8")})}),
                       plain("DSP-Compressor Commands"), plain("DSP-Compressor Options")})}),
          page("DSP-Loudness Processor",
               {pages("LoudnessUpperTab", {plain("Loudness Suggestion"), plain("Mixing Loudness Suggestion"),
                                           plain("Vintage Tube Limiters")}),
                pages("LoudnessLowerTab", {plain("DSP-Loudness Player"), plain("DSP-Loudness Controls"),
                                           plain("LUFS Streaming Services"), plain("DSP-Loudness Options")})}),
          page("Options", {pages("OptionsTab", {plain("QELM Mastering Options"),
                                                plain("QELM Mastering LUFS for Streaming Services"),
                                                plain("QELM Program Options"), plain("QELM Status"),
                                                plain("QELM Info"), plain("QELM AI")})}),
          page("Audio Tools"),
          page("Browser"),
          page("About", {pages("AboutTab", {plain("First Steps"), plain("QELM Reference Database"),
                                            plain("QELM User Recommendations"), plain("QELM Version History"),
                                            plain("QELM Errors"), plain("How to Mix ?"), plain("QELM Author")})}),
      });
  // Inner lists are evaluated before the pages around them, so the paths can only be filled in
  // once the root stands. The root's own parent is empty, which leaves top-level paths without a
  // leading slash.
  fillPaths(root, QString());
  return root;
}

// A page comes before the pages nested in it: "Quick Start", "Audio Master", then "Audio
// Master/Audio Master Single Track".
void collectPaths(const PageControlNode& c, QStringList& out) {
  for (const PageNode& p : c.pages) {
    out << p.path;
    for (const PageControlNode& n : p.controls) collectPaths(n, out);
  }
}

void collectControls(const PageControlNode& c, const QString& parent, QVector<PageControlRef>& out) {
  // Stores the address of a node, not a copy, so the tree walked here must outlive the result; the
  // static tree does.
  out.append({&c, parent});
  for (const PageNode& p : c.pages)
    for (const PageControlNode& n : p.controls) collectControls(n, p.path, out);
}

}  // namespace

const PageControlNode& mainPageTree() {
  // Built on the first call and kept until the program ends, so references and node pointers into
  // it stay valid.
  static const PageControlNode tree = build();
  return tree;
}

QStringList allPagePaths() {
  QStringList out;
  collectPaths(mainPageTree(), out);
  return out;
}

QVector<PageControlRef> allPageControls() {
  QVector<PageControlRef> out;
  collectControls(mainPageTree(), QString(), out);
  return out;
}

}  // namespace qelm
