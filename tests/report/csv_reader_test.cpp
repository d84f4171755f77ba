// The report's CSV reader: the records as RFC 4180 has them, and a message naming the file
// and the line for every fault.
#include "report/csv_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "file_support.h"
#include "scratch_dir.h"

namespace mcexam::report {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvReader, RecordsAndTheirLines) {
  CsvTable t = ParseCsv(
      "a,b,c\r\n"
      "1,,\"x, y\"\r\n"
      "\"say \"\"hi\"\"\",2,\"two\r\nlines\"\r\n"
      "3,4,5\n"  // a line feed alone ends a record too
      "6,7,8",   // and so does the end of the file
      "T.CSV");
  EXPECT_EQ(t.header, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t.rows, (Rows{{"1", "", "x, y"}, {"say \"hi\"", "2", "two\r\nlines"}, {"3", "4", "5"},
                          {"6", "7", "8"}}));
  // The record after the quoted line end begins on line 5.
  EXPECT_EQ(t.lines, (std::vector<int>{2, 3, 5, 6}));
  EXPECT_EQ(t.column("c"), 2u);
  EXPECT_EQ(ParseCsv("a\r\n", "T.CSV").rows.size(), 0u);
}

TEST(CsvReader, AFileReadInPiecesGivesTheSameRecords) {
  // The file is read 65536 bytes at a time: a record's last field, with its line end, is
  // put across the first boundary at every place, so that a CR LF, a doubled quote and a
  // closing quote are each split in turn.
  const std::size_t piece = 65536;
  for (const std::string& across : {std::string("x\r\n"), std::string("\"a\"\"b\"\r\n"),
                                    std::string("\"a,b\"\r\n")}) {
    for (std::size_t split = 1; split < across.size(); ++split) {
      const std::size_t at = piece - split;  // where `across` begins
      std::string text = "f,g\r\n";
      while (text.size() + 9 + 2 < at) text += "pad,pad\r\n";
      text += std::string(at - text.size() - 1, 'p') + "," + across + "last,row";
      mcexam::testing::ScratchDir dir;
      mcexam::testing::WriteFile(dir / "T.CSV", text);
      std::vector<std::vector<std::string>> rows;
      std::vector<int> lines;
      CsvTable header = ReadCsvEach((dir / "T.CSV").string(), [&](CsvTable& t) {
        rows.push_back(t.rows[0]);
        lines.push_back(t.lines[0]);
      });
      CsvTable whole = ParseCsv(text, "T.CSV");
      EXPECT_EQ(header.header, whole.header);
      EXPECT_EQ(rows, whole.rows) << "split " << split << " of " << across;
      EXPECT_EQ(lines, whole.lines);
    }
  }
}

TEST(CsvReader, FaultsNameTheFileAndTheLine) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {"", "FILE T.CSV IS EMPTY: IT HAS NO HEADER LINE"},
      {"a,b\r\n1,2\r\n3\r\n", "FILE T.CSV, LINE 3: 1 FIELD WHERE THE HEADER HAS 2"},
      {"a,b\r\n1,2,3\r\n", "FILE T.CSV, LINE 2: 3 FIELDS WHERE THE HEADER HAS 2"},
      {"a,b\r\n1,2\r\n\r\n", "FILE T.CSV, LINE 3: 1 FIELD WHERE THE HEADER HAS 2"},
      {"a,b\r\n1,x\"y\"\r\n", "FILE T.CSV, LINE 2: A QUOTE INSIDE A FIELD THAT IS NOT QUOTED"},
      {"a,b\r\n1,\"y\"z\r\n", "FILE T.CSV, LINE 2: TEXT AFTER THE CLOSING QUOTE OF A FIELD"},
      {"a,b\r\n1,2\r\n3,\"open\r\n\r\n", "FILE T.CSV, LINE 3: A QUOTED FIELD THAT IS NOT CLOSED"},
  };
  for (const Case& c : cases) {
    try {
      ParseCsv(c.text, "T.CSV");
      ADD_FAILURE() << "no fault found in: " << c.text;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), c.message) << c.text;
    }
  }
}

TEST(CsvReader, NumbersInFields) {
  CsvTable t = ParseCsv("n,x\r\n12,-0.25\r\n,\r\n1.5,abc\r\n7 ,nan\r\n", "T.CSV");
  EXPECT_EQ(IntField(t, 0, 0), 12);
  EXPECT_DOUBLE_EQ(RealField(t, 0, 1), -0.25);
  EXPECT_FALSE(OptionalIntField(t, 1, 0));
  EXPECT_FALSE(OptionalRealField(t, 1, 1));
  struct Case {
    std::function<void()> read;
    std::string message;
  } cases[] = {
      {[&] { IntField(t, 1, 0); }, "FILE T.CSV, LINE 3: \"\" IN COLUMN \"n\" IS NOT A WHOLE NUMBER"},
      {[&] { IntField(t, 2, 0); }, "FILE T.CSV, LINE 4: \"1.5\" IN COLUMN \"n\" IS NOT A WHOLE NUMBER"},
      {[&] { RealField(t, 2, 1); }, "FILE T.CSV, LINE 4: \"abc\" IN COLUMN \"x\" IS NOT A NUMBER"},
      {[&] { IntField(t, 3, 0); }, "FILE T.CSV, LINE 5: \"7 \" IN COLUMN \"n\" IS NOT A WHOLE NUMBER"},
      {[&] { RealField(t, 3, 1); }, "FILE T.CSV, LINE 5: \"nan\" IN COLUMN \"x\" IS NOT A NUMBER"},
      {[&] { t.column("y"); }, "FILE T.CSV, LINE 1: NO COLUMN \"y\""},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no fault for: " << c.message;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace mcexam::report
