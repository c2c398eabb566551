#pragma once
// One check per reader, fed any bytes. The libFuzzer targets call it; the regression test runs the
// kept inputs and the seeds through it. A check aborts when a rule breaks; refusing the input is
// never a fault.

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace qelm::fuzz {

struct Target {
  const char* name;
  void (*check)(const QByteArray& input);
  QList<QByteArray> (*seeds)();  // valid files of the kind, written by the program's own writers
};

const std::vector<Target>& targets();
const Target* findTarget(const QString& name);

// Prints what broke and aborts, so the fuzzer keeps the input.
void require(bool holds, const char* rule);

void checkAnalyzerFile(const QByteArray& input);
QList<QByteArray> analyzerFileSeeds();
void checkFullData(const QByteArray& input);
QList<QByteArray> fullDataSeeds();
void checkOptionsFile(const QByteArray& input);
QList<QByteArray> optionsFileSeeds();
void checkWavHeader(const QByteArray& input);
QList<QByteArray> wavHeaderSeeds();
void checkR128Report(const QByteArray& input);
QList<QByteArray> r128ReportSeeds();
void checkConverterArgs(const QByteArray& input);
QList<QByteArray> converterArgsSeeds();
void checkBatchList(const QByteArray& input);
QList<QByteArray> batchListSeeds();
void checkBatchResults(const QByteArray& input);
QList<QByteArray> batchResultsSeeds();

}  // namespace qelm::fuzz
