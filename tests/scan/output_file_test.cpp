// The output that replaces the old file only when complete: the old file stays as it was when
// the run does not commit, and no temporary file is left behind either way.
#include "scan/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "file_support.h"
#include "scratch_dir.h"

namespace mcexam::scan {
namespace {

using mcexam::testing::ReadFile;
using mcexam::testing::ScratchDir;
using mcexam::testing::WriteFile;

std::size_t Entries(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(OutputFile, ReplacesTheOldFileOnlyWhenCommitted) {
  ScratchDir dir;
  const std::string path = (dir / "CLASS.TXT").string();
  WriteFile(path, "old\r\n");
  std::string error;
  {
    OutputFile f;
    ASSERT_TRUE(f.Open(path, error)) << error;
    ASSERT_TRUE(f.Write("new line\r\n", error)) << error;
    EXPECT_EQ(ReadFile(path), "old\r\n");  // nothing replaced while it is written
    // The temporary has no name yet where the file system allows that, else one beside it.
    EXPECT_LE(Entries(dir.path()), 2u);
  }  // abandoned
  EXPECT_EQ(ReadFile(path), "old\r\n");
  EXPECT_EQ(Entries(dir.path()), 1u);

  OutputFile f;
  ASSERT_TRUE(f.Open(path, error));
  ASSERT_TRUE(f.Write("one\r\n", error));
  ASSERT_TRUE(f.Write("two\r\n", error));
  ASSERT_TRUE(f.Commit(error)) << error;
  EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\n");
  EXPECT_EQ(Entries(dir.path()), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRUSR, 0u);
}

TEST(OutputFile, PlacesThatCannotBeWritten) {
  ScratchDir dir;
  std::string error;
  OutputFile f;
  EXPECT_FALSE(f.Open((dir / "missing" / "CLASS.TXT").string(), error));
  EXPECT_EQ(error.substr(0, 18), "CANNOT BE WRITTEN ");
  EXPECT_FALSE(f.Open(dir.path().string(), error));
  EXPECT_EQ(error, "IS A DIRECTORY");
  // A directory put in the way of the rename: the commit fails, the temporary file goes.
  const std::string path = (dir / "TAKEN").string();
  ASSERT_TRUE(f.Open(path, error)) << error;
  ASSERT_TRUE(f.Write("line\r\n", error));
  std::filesystem::create_directory(path);
  WriteFile(dir / "TAKEN" / "inside", "x");
  EXPECT_FALSE(f.Commit(error));
  EXPECT_EQ(error.substr(0, 18), "CANNOT BE WRITTEN ");
  EXPECT_EQ(Entries(dir.path()), 1u);
  EXPECT_EQ(ReadFile(dir / "TAKEN" / "inside"), "x");
}

}  // namespace
}  // namespace mcexam::scan
