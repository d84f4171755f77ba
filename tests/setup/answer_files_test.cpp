#include "setup/answer_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace mcexam {
namespace {

using testing::CrLf;
using testing::EndStatus;
using testing::Lines;
using testing::TestRun;

// The menu's values that the answer-file routines work on.
struct Items {
  explicit Items(const std::string& keyboard = "") : t(keyboard) {}
  bool find() {
    return FindAnswerFile(t.run->rec, item4, item9, item10, NEXAM, IALPHA, NDBLSP, IANSF);
  }
  bool convert() {
    return ConvertAnswerFile(t.run->rec, item4, item5, 19999, 9999, 3, 22, 1, 0, IANSF);
  }
  std::vector<std::string> screen() { return Lines(t.screen.str()); }

  TestRun t;
  Text<40> item4 = "X.SAN";
  Text<40> item5 = "X.GRA";
  Text<40> item9 = "19999:9999";
  Text<40> item10 = "1";
  std::int32_t NEXAM = 0;
  int IALPHA = 0;
  std::int32_t NDBLSP = 0;
  std::int32_t IANSF = -1;  // neither kind: the routines must set it
};

// A raw reader record: section code in columns 63-64, marks from column 69 on.
std::string Raw(const std::string& id, const std::string& section, const std::string& marks) {
  std::string first = id;
  first.resize(62, ' ');
  first += section;
  first.resize(68, ' ');
  return first + marks;
}

TEST(SplitAnswerItem, NameAndSectionCode) {
  struct Case {
    const char* item;
    const char* name;
    const char* ext;
    const char* code;
    const char* suffix;
  };
  for (const Case& c : std::vector<Case>{
           {"X.OIR:01", "X.OIR", "OIR", "01", ":01"},
           {"X.SAN", "X.SAN", "SAN", "  ", ""},
           {"X.OIR:7", "X.OIR", "OIR", "7 ", ":7"},
           {"X:01.OIR", "X:01.OIR", "OIR", "  ", ""},  // a ":" before the "." is part of the name
           {"X.:01", "X.", "   ", "01", ":01"},
       }) {
    AnswerFileItem a = SplitAnswerItem(c.item);
    EXPECT_EQ(a.name, c.name) << c.item;
    EXPECT_EQ(a.ext.view(), std::string_view(c.ext)) << c.item;
    EXPECT_EQ(a.code.view(), std::string_view(c.code)) << c.item;
    EXPECT_EQ(a.suffix, c.suffix) << c.item;
    EXPECT_TRUE(a.has_dot);
  }
  EXPECT_FALSE(SplitAnswerItem("student_answers_NOT_FOUND").has_dot);
  // A "." in the last column, and a ":" there: nothing read past the item.
  AnswerFileItem edge = SplitAnswerItem(Text<40>(std::string(39, 'A') + "."));
  EXPECT_TRUE(edge.ext.blank());
  edge = SplitAnswerItem(Text<40>("A." + std::string(37, 'B') + ":"));
  EXPECT_TRUE(edge.code.blank());
  EXPECT_EQ(edge.suffix, ":");
}

TEST(FindAnswerFile, NothingFoundGoesDownTheWholeChain) {
  Items m("\n3\n");
  EXPECT_FALSE(m.find());
  EXPECT_EQ(m.item4, "student_answers_NOT_FOUND");
  EXPECT_EQ(m.screen(), (std::vector<std::string>{
                            " SAN FILE " + Text<40>("X.SAN").str() + " IS EMPTY",
                            " WILL TRY TO READ OIR FILE",
                            " OIR FILE IS EMPTY",
                            " DSA FILE IS EMPTY",
                            " TXT FILE " + Text<40>("X.TXT").str() + " IS EMPTY",
                        }));
  EXPECT_FALSE(m.t.run->rec.is_open(11));
  EXPECT_FALSE(m.t.exists("X.OIR"));

  // Accepting a grading run now: the two lines, a pause for a number, and no file opened.
  m.t.screen.str("");
  EXPECT_FALSE(m.convert());
  EXPECT_EQ(m.screen(), (std::vector<std::string>{" UNABLE TO FIND STUDENT ANSWER FILE" +
                                                      Text<40>("student_answers_NOT_FOUND").str(),
                                                  " CANNOT GRADE EXAMS"}));
  for (int unit : {4, 7, 8, 9, 13, 14}) EXPECT_FALSE(m.t.run->rec.is_open(unit));
  // A closed keyboard at that pause ends the run.
  EXPECT_EQ(EndStatus([&] { m.convert(); }), exit_status::kRecordError);
}

TEST(FindAnswerFile, FirstFileWithARecordWins) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    const char* item4;
    int IANSF;
    int lines;  // probe messages
  };
  for (const Case& c : std::vector<Case>{
           {{{"X.OIR", CrLf({"RECORD"})}}, "X.OIR", 3, 2},
           {{{"X.OIR", ""}, {"X.DSA", CrLf({"RECORD"})}}, "X.DSA", 3, 3},  // an empty OIR
           {{{"X.TXT", CrLf({"RECORD"})}}, "X.TXT", 4, 4},
           {{{"X.SAN", ""}, {"X.OIR", CrLf({""})}}, "X.OIR", 3, 2},  // one empty record is one
       }) {
    Items m;
    for (auto& [name, text] : c.files) m.t.put(name, text);
    EXPECT_FALSE(m.find());
    EXPECT_EQ(m.item4, c.item4);
    EXPECT_EQ(m.IANSF, c.IANSF);
    EXPECT_EQ(m.screen().size(), static_cast<std::size_t>(c.lines)) << c.item4;
    EXPECT_EQ(m.item9, "19999:9999");
    // Found once, the same file is probed again quietly at the next display.
    m.t.screen.str("");
    m.find();
    EXPECT_EQ(m.item4, c.item4);
    EXPECT_EQ(m.t.screen.str(), "");
  }
}

TEST(FindAnswerFile, HeaderOfAConvertedFileGivesSeedsAndVersions) {
  Items m;
  m.t.put("X.SAN", CrLf({"  12345    777     40     22      0      1      1      3", "SHEET"}));
  EXPECT_TRUE(m.find());
  EXPECT_EQ(m.item9, "12345:777");
  EXPECT_EQ(m.item10, "40");
  EXPECT_EQ(m.NEXAM, 40);
  EXPECT_EQ(m.IALPHA, 1);
  EXPECT_EQ(m.NDBLSP, 1);
  EXPECT_EQ(m.IANSF, 3);
  EXPECT_EQ(m.t.screen.str(), "");
  EXPECT_FALSE(m.t.run->rec.is_open(11));

  // One version: item 10 stays; a header that is not numbers counts as an empty file.
  Items one;
  one.item10 = "7";
  one.t.put("X.SAN", CrLf({"      5      3      1"}));
  EXPECT_TRUE(one.find());
  EXPECT_EQ(one.item10, "7");
  EXPECT_EQ(one.item9, "5:3");
  Items bad;
  bad.t.put("X.SAN", CrLf({"GARBAGE IN THE HEADER"}));
  EXPECT_FALSE(bad.find());
  EXPECT_EQ(bad.item4, "student_answers_NOT_FOUND");
}

TEST(FindAnswerFile, SectionCodeStaysBehindTheName) {
  Items m;
  m.item4 = "X.SAN:01";
  m.t.put("X.OIR", CrLf({"RECORD"}));
  EXPECT_FALSE(m.find());
  EXPECT_EQ(m.item4, "X.OIR:01");
  EXPECT_EQ(m.screen()[0], " SAN FILE " + Text<40>("X.SAN:01").str() + " IS EMPTY");
  // Lower-case names are probed as written.
  Items lower;
  lower.item4 = "x.oir";
  lower.t.put("x.oir", CrLf({"RECORD"}));
  EXPECT_FALSE(lower.find());
  EXPECT_EQ(lower.item4, "x.oir");
  EXPECT_EQ(lower.t.screen.str(), "");
  // Other extensions, and names without ".", are not probed.
  for (const char* item : {"X.DAT", "NOFILE"}) {
    Items other;
    other.item4 = item;
    EXPECT_FALSE(other.find());
    EXPECT_EQ(other.item4, item);
    EXPECT_EQ(other.t.screen.str(), "");
    EXPECT_EQ(other.IANSF, -1) << "left as it was";
  }
}

TEST(ConvertAnswerFile, SelectsTheSectionAndTurnsStarsIntoSevens) {
  Items m;
  m.item4 = "X.OIR:01";
  std::string marks1 = "12345*" + std::string(70, '1') + "*ABC";  // 80 columns
  m.t.put("X.OIR", CrLf({Raw("STUDENT*ONE", "01", marks1), Raw("STUDENT TWO", "02", "55"),
                         Raw("STUDENT THREE", "01", "3")}));
  EXPECT_TRUE(m.convert());
  EXPECT_EQ(m.item4, "X.SAN:01");
  EXPECT_EQ(m.IANSF, 3);
  std::string pad(12, ' ');
  std::string first1 = Raw("STUDENT7ONE", "01", "");
  std::string first3 = Raw("STUDENT THREE", "01", "");
  std::string marks1_out = "123457" + std::string(70, '1') + "7ABC";
  EXPECT_EQ(m.t.file("X.SAN"),
            CrLf({"  19999   9999      3     22      0      1      0      3", first1 + pad,
                  marks1_out, first3 + pad, "3" + std::string(79, ' ')}));
  // The raw file is left as it was.
  EXPECT_NE(m.t.file("X.OIR").find("STUDENT*ONE"), std::string::npos);
}

TEST(ConvertAnswerFile, OpensTheFilesOfTheGradingRun) {
  Items m;
  m.item4 = "X.DSA";
  m.t.put("X.DSA", CrLf({Raw("A", "01", "1"), Raw("B", "02", "2")}));
  m.t.put("PHYSICS.FIL", CrLf({"EARLIER RUN"}));
  EXPECT_TRUE(m.convert());
  Records& io = m.t.run->rec;
  EXPECT_EQ(io.file_name(4), "X.SAN");
  EXPECT_EQ(io.file_name(7), "X.GRA");
  EXPECT_EQ(io.file_name(13), "GTEMP.GRA");
  EXPECT_EQ(io.file_name(14), "PHYSICS.FIL");
  EXPECT_FALSE(io.is_open(8));
  EXPECT_FALSE(io.is_open(9));
  // Unit 4 reads the converted file from its header; a blank code copied both sheets.
  Text<80> header;
  io.read(4, "(A)", header);
  EXPECT_EQ(header, "  19999   9999      3     22      0      1      0      3");
  io.write(14, "(A)", "THIS RUN");
  EXPECT_EQ(Lines(m.t.file("X.SAN")).size(), 5u);  // the header and two pairs
  EXPECT_EQ(m.t.file("PHYSICS.FIL"), CrLf({"EARLIER RUN", "THIS RUN"}));
}

TEST(ConvertAnswerFile, TextAndConvertedFilesAreOpenedAsTheyAre) {
  struct Case {
    const char* item;
    std::string text;
    int IANSF;
  };
  const std::string header = "  19999   9999      3     22      0      0      0      3";
  for (const Case& c : std::vector<Case>{{"X.TXT", CrLf({"SHEET"}), 4},
                                         {"X.SAN", CrLf({header, "SHEET", "MARKS"}), 3}}) {
    Items m;
    m.item4 = c.item;
    m.t.put(c.item, c.text);
    m.find();  // the kind comes from the probe
    EXPECT_TRUE(m.convert()) << c.item;
    EXPECT_EQ(m.item4, c.item);
    EXPECT_EQ(m.t.run->rec.file_name(4), c.item);
    EXPECT_EQ(m.IANSF, c.IANSF) << c.item;
    EXPECT_EQ(m.t.file(c.item), c.text) << "not converted";
  }
  // OLD: a missing file goes to the retry dialogue.
  Items gone("STOP\n");
  gone.item4 = "GONE.TXT";
  EXPECT_EQ(EndStatus([&] { gone.convert(); }), exit_status::kFailed);
  EXPECT_NE(gone.t.screen.str().find(" COULD NOT OPEN FILE= GONE.TXT"), std::string::npos);
}

}  // namespace
}  // namespace mcexam
