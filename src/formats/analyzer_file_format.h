#pragma once
// The analyzer file (.qlz): one analysis record as text lines. Version 3.0 is written for the
// correlation method, 3.1 (the same layout) for the precise method; 3.1, 3.0, 1.5, 1.4, 1.3 and
// 1.2 are read. Every value is stored as Trunc(value × 255).

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "formats/analysis_record.h"

namespace qelm {

constexpr int kSpectrumEntries = 1002;  // points 0..1001
constexpr int kSignalEntries = 1001;    // points 0..1000
// A written file is about 60 kB; texts of more than this many characters are cut when written.
constexpr qint64 kMaxAnalyzerFileBytes = 2 << 20;
constexpr int kMaxAnalyzerLine = 16384;

// Trunc(value × 255), toward zero.
long long encodeAnalyzerValue(float value);

// "3.1" for a precise analysis, "3.0" otherwise.
QString analyzerFileVersion(const AnalysisRecord& record);
// The lines of the record's file, without line ends.
QStringList analyzerFileLines(const AnalysisRecord& record);
// The file's bytes: lines ended by CR LF in the 8-bit code page.
QByteArray analyzerFileBytes(const AnalysisRecord& record);

// What reading a file gave.
struct AnalyzerFileParse {
  enum class Outcome {
    Complete,       // every line read, "END!" in place
    EndMissing,     // every value read, but the line after the signals is not "END!"
    UnknownFormat,  // line 1 is none of the versions
    Damaged,        // a line that is no number or outside its range, or the file ends before "END!"
    TooLarge,       // far larger than an analyzer file can be (line 1 is checked first)
  };
  Outcome outcome = Outcome::Damaged;
  QString version;             // "3.1", "3.0", "1.5", "1.4", "1.3", "1.2"
  bool bufferLine = false;     // line 12 reads "BUFFER!"
  bool signalsLine = false;    // the line after the spectrum reads "SIGNALS!"
  int signalsMissingLine = 0;  // where "SIGNALS!" was due when it is not there
  int errorLine = 0;           // 1-based line of the fault
  QString errorText;           // what is wrong there
  AnalysisRecord record;       // filled for Complete and EndMissing
};

// The first lines and their versions.
QString analyzerMagicLine(const QString& version);
QString analyzerVersionOf(const QString& firstLine);  // empty when unknown

// Reads line by line from an open device: line 1 first, then the size, then the rest up to "END!".
AnalyzerFileParse parseAnalyzerFile(QIODevice& device);
AnalyzerFileParse parseAnalyzerFile(const QByteArray& bytes);

}  // namespace qelm
