#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <gtest/gtest.h>

// CMake reads the list of tests line by line; in text mode every line would
// end in a carriage return, and so would every test's name.
int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
