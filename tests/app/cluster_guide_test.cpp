#include <gtest/gtest.h>

#include <QFile>

#include "support/test_support.h"

using namespace qelm;

namespace {

QByteArray sourceFile(const QString& path) {
  QFile f(test::sourceRoot() + "/" + path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

}  // namespace

// The job script the cluster guide shows is the file the cluster test submits, whole and unchanged,
// so that what users copy is what was run on a scheduler.
TEST(ClusterGuide, ShowsTheTestedJobScriptWhole) {
  const QByteArray guide = sourceFile("docs/cluster.md"), script = sourceFile("docs/master-catalogue.sh");
  ASSERT_TRUE(script.startsWith("#!/bin/bash\n#SBATCH"));
  EXPECT_TRUE(guide.contains("```sh\n" + script + "```\n"))
      << "docs/cluster.md no longer shows docs/master-catalogue.sh as it is";
  EXPECT_TRUE(sourceFile("scripts/slurm-node.sh").contains("\"$root/docs/master-catalogue.sh\""))
      << "the cluster test submits another script";
}
