/*
 * Checks that a file is read only if it is regular and within a byte limit, and that each refusal
 * gives its own error text. One test runs a table of paths through the one-call reader; the other
 * opens and reads in two steps, changing what the name refers to in between.
 */
#include "engine/core/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(RegularFile, ReadsOnlyARegularFileWithinItsLimit) {
  const std::string dir = ::testing::TempDir() + "/regular_file_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder");
  // The 15 bytes include the inner NUL and the literal's own terminating one, so a reader that
  // stopped at a NUL would return too little.
  const std::string text("{\"a\": 1}\n\0tail", 15);
  // The temporary stream closes at the end of the statement, so the bytes are on file before any
  // read.
  std::ofstream(dir + "/file.json", std::ios::binary) << text;
  std::ofstream(dir + "/empty.json", std::ios::binary).flush();
  ASSERT_EQ(::mkfifo((dir + "/pipe.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("file.json", dir + "/link.json");

  struct Case {
    std::string path;
    // The limit is inclusive: 15 bytes pass at 15 and fail at 14.
    std::size_t limit;
    const char* error;  // nullptr: read
    std::string bytes;
  };
  const Case cases[] = {
      {dir + "/file.json", 15, nullptr, text},
      {dir + "/link.json", 1 << 20, nullptr, text},
      {dir + "/empty.json", 0, nullptr, ""},
      {dir + "/file.json", 14, "file of 15 bytes is too large", ""},
      // Nothing writes to the FIFO: a blocking open would wait here forever.
      {dir + "/pipe.json", 1 << 20, "not a regular file", ""},
      {dir + "/folder", 1 << 20, "not a regular file", ""},
      {"/dev/zero", 1 << 20, "not a regular file", ""},
      {dir + "/none.json", 1 << 20, "cannot open", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    std::optional<std::string> read = engine::ReadRegularFile(c.path, c.limit, &error);
    if (c.error) {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, c.error);
    } else {
      // ASSERT, because the next line dereferences the result.
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(*read, c.bytes);
    }
  }
  std::filesystem::remove_all(dir);
}

// What the file held when it was opened and checked is what is read, even when another file
// takes its name in between.
TEST(RegularFile, ReadsTheFileItOpened) {
  const std::string path =
      ::testing::TempDir() + "/regular_file_swap_" + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary) << "first";
  std::string error;
  std::optional<engine::RegularFile> file = engine::RegularFile::Open(path, 64, &error);
  ASSERT_TRUE(file) << error;
  // Removing the name leaves the open file alive. With a FIFO now under that name, a reader that
  // opened the path again would not get "first".
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(file->size(), 5u);
  EXPECT_EQ(file->ReadAll(&error).value_or("(failed)"), "first");
  std::filesystem::remove(path);
}

}  // namespace
