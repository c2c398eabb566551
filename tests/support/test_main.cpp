// Test runner: an event-loop application for the code under test, then every test.
#include <gtest/gtest.h>

#include <clocale>

#include "core/process_end.h"
#include "support/test_support.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  qelm::test::ensureApplication();
  qelm::endProcess(RUN_ALL_TESTS());
}
