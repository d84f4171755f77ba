// The exam fingerprint against the value kept here. A change that alters it alters the
// printed exams, their answer keys or the versions grading rebuilds; such a change must
// mean to, and then updates the value in the same commit and says why.
#include "exam/exam_fingerprint.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace mcexam {
namespace {

constexpr std::uint64_t kKept = 0x83ced5355b0277e5ull;

TEST(ExamFingerprint, IsTheValueKeptInTheRepository) {
  testing::ScratchDir dir;
  EXPECT_EQ(fingerprint::HexDigest(fingerprint::ExamFingerprint(dir.path())),
            fingerprint::HexDigest(kKept));
}

}  // namespace
}  // namespace mcexam
