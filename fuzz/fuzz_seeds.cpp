// Writes the seed corpus of every fuzz target: DIR/<target>/seed-N, files the program writes itself.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "harness.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  for (const qelm::fuzz::Target& t : qelm::fuzz::targets()) {
    const QString dir = QString::fromLocal8Bit(argv[1]) + "/" + t.name;
    QDir().mkpath(dir);
    int n = 0;
    for (const QByteArray& seed : t.seeds()) {
      QFile f(QString("%1/seed-%2").arg(dir).arg(++n));
      if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size()) return 1;
    }
  }
  return 0;
}
