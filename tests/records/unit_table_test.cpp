// The unit table: opening, writing, rewinding and closing files on units, line ends, the
// keyboard, and units used without being opened.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/records.h"
#include "records/records_fixture.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::FileFixture;
using testing::Lines;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Spaces;
using testing::V;
using testing::WriteFile;
using testing::Written;
using testing::WrittenFree;

// A control Z ends the file where it stands, even in the middle of a line. The text before it
// still counts as a record, so EF is read, while GH and the whole line IJ are not.
TEST_F(FileFixture, LineEndsAndControlZ) {
  put("L.DAT", "AB\r\nCD\nEF\x1aGH\nIJ\n");
  ASSERT_TRUE(io->open(3, "L.DAT", OpenStatus::Old, false));
  Text<4> t;
  std::vector<std::string> got;
  while (io->try_read(3, "(A)", t) == ReadStatus::Ok) got.push_back(t.str());
  // A short record is filled out with blanks to the four characters of Text<4>, and str() keeps
  // them.
  EXPECT_EQ(got, (std::vector<std::string>{"AB  ", "CD  ", "EF  "}));
}

TEST_F(FileFixture, LongLinesAndLongFilesAreReadRecordByRecord) {
  // The first line is far longer than the item that reads it. The read takes 8 characters and
  // drops the other 99992 with the line end, so the next read starts at NEXT and not in the middle
  // of the a's.
  std::string text = std::string(100000, 'a') + "\r\nNEXT\r\n";
  for (int k = 0; k < 20000; ++k) text += "R" + std::to_string(k) + "\r\n";
  text += "LAST";  // no line end after the last record
  put("BIG.DAT", text);
  ASSERT_TRUE(io->open(3, "BIG.DAT", OpenStatus::Old, false));
  Text<8> t;
  io->read(3, "(A)", t);
  EXPECT_EQ(t, "aaaaaaaa");
  io->read(3, "(A)", t);
  EXPECT_EQ(t, "NEXT");
  int n = 0;
  while (io->try_read(3, "(A)", t) == ReadStatus::Ok) ++n;
  // The 20000 numbered records and LAST, which counts although no line end follows it, make 20001.
  // The read that meets the end of the file leaves t as it was, so LAST is still in it.
  EXPECT_EQ(n, 20001);
  EXPECT_EQ(t, "LAST");
}

// The first character of a record goes to the file like the others: the blank before TYPE and the
// 0 before X are not taken as printer control. I3 sets 1 as two blanks and a digit, which gives
// three blanks after TYPE. Reading back through get closes the units first, so the file is
// complete when it is compared.
TEST_F(FileFixture, RecordsEndWithCarriageReturnAndLineFeed) {
  ASSERT_TRUE(io->open(12, "P.OUT", OpenStatus::Unknown, true));
  io->write(12, "(' TYPE ',I3)", 1);
  io->write(12, "('0X')");
  EXPECT_EQ(get("P.OUT"), " TYPE   1\r\n0X\r\n");
}

TEST_F(FileFixture, OpenStatuses) {
  EXPECT_FALSE(io->open(3, "MISSING.QUE", OpenStatus::Old, true));
  EXPECT_FALSE(std::filesystem::exists(dir / "MISSING.QUE"));
  // A new file opened to be written appears when its unit is closed, even unwritten; a run
  // that is killed before leaves no file behind.
  EXPECT_TRUE(io->open(11, "NEW.ANS", OpenStatus::Unknown, true));
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW.ANS"));
  io->close(11);
  EXPECT_TRUE(std::filesystem::exists(dir / "NEW.ANS"));
  // A name that cannot become a file, here a directory or all blanks, gives false as a missing
  // file does, and not an exception.
  std::filesystem::create_directory(dir / "D.OUT");
  EXPECT_FALSE(io->open(12, "D.OUT", OpenStatus::Unknown, true));
  EXPECT_FALSE(io->open(12, "   ", OpenStatus::Unknown, true));
}

// Opening with Unknown does not empty an existing file. The old text goes only when a first record
// is written, so a run that stops before writing keeps the previous listing.
TEST_F(FileFixture, AFileOpenedButNotWrittenIsLeftAlone) {
  put("OLD.OUT", "previous listing\r\n");
  ASSERT_TRUE(io->open(12, "OLD.OUT", OpenStatus::Unknown, true));
  io->close(12);
  EXPECT_EQ(get("OLD.OUT"), "previous listing\r\n");
}

// The file is cut off after the last record written. Without that cut, the tail of the longer old
// text would follow the five bytes of the new record.
TEST_F(FileFixture, WritingStartsFromTheBeginningAndEndsAfterTheLastRecord) {
  put("K.ANS", "line one\r\nline two\r\nline three\r\n");
  ASSERT_TRUE(io->open(11, "K.ANS", OpenStatus::Unknown, true));
  io->write(11, "(A)", "new");
  EXPECT_EQ(get("K.ANS"), "new\r\n");
}

// The test for a file in use goes by the file and not by the spelling of its name, so ./B.QUE is
// refused as well. It holds for every status tried here, even though unit 3 is only reading.
// Closing unit 3 frees the file for unit 11.
TEST_F(FileFixture, AFileIsConnectedToOneUnitAtATime) {
  put("B.QUE", "CARD\r\n");
  ASSERT_TRUE(io->open(3, "B.QUE", OpenStatus::Old, false));
  EXPECT_FALSE(io->open(11, "B.QUE", OpenStatus::Unknown, true));
  EXPECT_FALSE(io->open(12, "./B.QUE", OpenStatus::Unknown, true)) << "the same file";
  EXPECT_FALSE(io->open(14, "B.QUE", OpenStatus::Append, false));
  EXPECT_TRUE(io->open(3, "B.QUE", OpenStatus::Old, false)) << "the same unit again";
  io->close(3);
  EXPECT_TRUE(io->open(11, "B.QUE", OpenStatus::Unknown, true));
  EXPECT_EQ(get("B.QUE"), "CARD\r\n");
}

// Old accepts a file that may only be read, but Unknown and Append refuse it at the open, before
// any record could be lost at a later write. Root passes permission checks, so the refusals cannot
// be seen when the tests run as root.
TEST_F(FileFixture, UnknownAndAppendNeedAFileThatCanBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not hold back root";
  put("R.ANS", "KEEP\r\n");
  std::filesystem::permissions(dir / "R.ANS", std::filesystem::perms::owner_read);
  EXPECT_TRUE(io->open(4, "R.ANS", OpenStatus::Old, true));
  io->close(4);
  EXPECT_FALSE(io->open(11, "R.ANS", OpenStatus::Unknown, true));
  EXPECT_FALSE(io->open(14, "R.ANS", OpenStatus::Append, false));
  EXPECT_EQ(get("R.ANS"), "KEEP\r\n");
}

TEST_F(FileFixture, AppendAddsAtTheEnd) {
  put("PHYSICS.FIL", "old\r\n");
  ASSERT_TRUE(io->open(14, "PHYSICS.FIL", OpenStatus::Append, false));
  io->write(14, "(A)", "new");
  EXPECT_EQ(get("PHYSICS.FIL"), "old\r\nnew\r\n");
}

// Six records are written and four are written over them after the rewind. Records five and six
// must not survive, although the same unit wrote them: writing a record makes it the last one of
// the file. Each new record is 79 blanks and a 4, 80 columns in all.
TEST_F(FileFixture, RewindAndOverwrite) {
  ASSERT_TRUE(io->open(11, "E.ANS", OpenStatus::Unknown, true));
  for (int k = 0; k < 6; ++k) io->write(11, "(A)", "parameter record");
  io->rewind(11);
  for (int k = 0; k < 4; ++k) io->write(11, "(79X,'4')");
  std::string four = std::string(79, ' ') + "4\r\n";
  EXPECT_EQ(get("E.ANS"), four + four + four + four);
}

// Reading and writing share one position. After a is read, z takes the place of b, and c goes
// because the file ends after the record just written.
TEST_F(FileFixture, WritingAfterReadingContinuesWhereReadingStopped) {
  put("W.DAT", "a\r\nb\r\nc\r\n");
  ASSERT_TRUE(io->open(9, "W.DAT", OpenStatus::Unknown, false));
  Text<1> t;
  io->read(9, "(A)", t);
  io->write(9, "(A)", "z");
  EXPECT_EQ(get("W.DAT"), "a\r\nz\r\n");
}

TEST_F(FileFixture, AFailedWriteEndsTheRunNamingFileAndUnit) {
  if (!io->open(12, "/dev/full", OpenStatus::Unknown, true))
    GTEST_SKIP() << "needs a device that is always full";
  // The write returns normally because the text is still held in memory. The device refuses it
  // when the close passes it on, so a close can end the run just as a write can.
  io->write(12, "(A)", "a listing line");
  EXPECT_EQ(EndStatus([&] { io->close(12); }), exit_status::kRecordError);
  EXPECT_EQ(Lines(scr.str()),
            (V{" CANNOT WRITE FILE /dev/full ON UNIT 12", " No space left on device"}));
}

TEST_F(FileFixture, UnitNumbersRunFrom0To99) {
  EXPECT_TRUE(io->open(0, "ZERO.DAT", OpenStatus::Unknown, false));
  EXPECT_TRUE(io->open(99, "LAST.DAT", OpenStatus::Unknown, false));
  EXPECT_TRUE(io->is_open(0));
  EXPECT_TRUE(io->is_open(99));
  // Just outside the range, questions get an empty answer and close and rewind do nothing, so they
  // may be called without checking the number. Opening or writing would lose data silently, so
  // these throw.
  for (int bad : {-1, 100}) {
    EXPECT_FALSE(io->is_open(bad));
    EXPECT_EQ(io->file_name(bad), "");
    EXPECT_EQ(io->line_number(bad), 0);
    io->close(bad);  // nothing to close
    io->rewind(bad);
    EXPECT_THROW(io->open(bad, "BAD.DAT", OpenStatus::Unknown, false), std::logic_error);
    EXPECT_THROW(io->write(bad, "(A)", "x"), std::logic_error);
  }
  // The keyboard and the screen have unit numbers of their own, and no file may be connected to
  // them.
  for (int device : {kKeyboard, kScreen})
    EXPECT_THROW(io->open(device, "DEV.DAT", OpenStatus::Unknown, false), std::logic_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "BAD.DAT"));
}

// The carriage return is dropped with the line feed. An empty line is a record of blanks with
// status Ok and must not be mistaken for the end, which comes only when no line is left. The end
// is reported again to a later read, also in free form.
TEST(Keyboard, LinesAndEnd) {
  std::istringstream kbd("6,GRADE\r\n\n");
  std::ostringstream scr;
  Records io(kbd, scr, ".");
  Text<64> line;
  EXPECT_EQ(io.try_read(kKeyboard, "(A)", line), ReadStatus::Ok);
  EXPECT_EQ(line, "6,GRADE");
  EXPECT_EQ(io.try_read(kKeyboard, "(A)", line), ReadStatus::Ok);
  EXPECT_TRUE(line.blank());
  EXPECT_EQ(io.try_read(kKeyboard, "(A)", line), ReadStatus::End);
  std::int32_t n = 0;
  EXPECT_EQ(io.try_read_free(kKeyboard, n), ReadStatus::End);
}

TEST(UnopenedUnits, NamedByEnvironmentOrFor) {
  // Writing to a unit that was never opened connects it to a file by itself. The lookup is asked
  // for the unit number as text, "10"; if it gives no name, the file is FOR and the number in
  // three digits, FOR010.
  for (bool named : {false, true}) {
    ScratchDir dir;
    std::istringstream kbd;
    std::ostringstream scr;
    {
      // The lookup is passed in as a function, so the test sets the name without changing the
      // environment of the process.
      Records io(kbd, scr, dir.path(),
                 [named](const std::string& var) -> std::optional<std::string> {
                   if (named && var == "10") return std::string("PICKUP.TXT");
                   return std::nullopt;
                 });
      // The slash in the layout ends the first record, so one write statement makes two lines.
      io.write(10, "(A,/,A)", " THESE EXAMS ARE AN INSIDE JOB AT THE KELB",
               " YOU WILL NEED THE SUBMITTER'S NAME TO PICK THESE UP");
      io.close_all();
    }
    std::string file = named ? "PICKUP.TXT" : "FOR010";
    EXPECT_EQ(ReadFile(dir / file), CrLf({" THESE EXAMS ARE AN INSIDE JOB AT THE KELB",
                                          " YOU WILL NEED THE SUBMITTER'S NAME TO PICK THESE UP"}));
  }
}

}  // namespace
}  // namespace mcexam
