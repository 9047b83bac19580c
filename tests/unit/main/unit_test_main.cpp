#include <gtest/gtest.h>

#ifdef _WIN32
#include "starting_threads.h"
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
#ifdef _WIN32
  // Holds the process until other threads have got through their start.
  WaitForStartingThreads();
#endif
  return status;
}
