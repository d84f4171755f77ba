#include "exam/text_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "test_support.h"

namespace mcexam {
namespace {

using testing::Lines;
using testing::TestRun;
using Listing = std::vector<std::string>;

using testing::P;
using testing::Pad80;

struct Printer : TestRun {
  Printer() { run->rec.open(12, "T.OUT", OpenStatus::Unknown, true); }
  Listing print(const std::string& text, int num = 0) {
    PrintText(*run, text, 1, static_cast<int>(text.size()), num);
    return out();
  }
  Listing out() { return Lines(file("T.OUT")); }
};

TEST(PrintText, TypesetsScripts) {
  struct Case {
    const char* text;
    Listing want;
  };
  const std::vector<Case> cases = {
      // The exponent goes over the first star; the line closes up by two columns.
      {"E=MC**2 IS", {P("    2"), P("E=MC  IS")}},
      // An ending star is dropped.
      {"A**2*B", {P(" 2"), P("A B")}},
      // Signs and slashes inside parentheses belong to the script.
      {"E**(-X/2) IS", {P(" (-X/2)"), P("E       IS")}},
      // Overbar and arrow stand over the character before the marker.
      {"X**_ = 5", {P("_"), P("X = 5")}},
      {"A**-> B", {P("->"), P("A  B")}},
      // A script right after an overbar moves one column left with it.
      {"X**_ **2", {P("_2"), P("X")}},
      // Subscripts go below; without an ending blank the rest of the line goes down.
      {"H//2 O", {P("H  O"), P(" 2")}},
      {"H//2O", {P("H"), P(" 2O")}},
      // A parenthesised script runs to its closing parenthesis and the blank after it.
      {"(L/G)**(1/2) ?", {P("     (1/2)"), P("(L/G)      ?")}},
      // A closing parenthesis at depth 0 ends the script and stays on the line.
      {"(A**2) B", {P("  2"), P("(A ) B")}},
      // A leading sign belongs to the script, a second sign ends it.
      {"10**-3+X", {P("  -3"), P("10  +X")}},
      // A star ending a script is dropped even when it begins the next marker.
      {"V//0**2", {P("V *2"), P(" 0")}},
      // A marker followed by a blank: the blank is the script; an empty script line.
      {"A** B", {P(""), P("A  B")}},
      // Markers in the last two columns of the line are not looked at.
      {"AB**", {P("AB**")}},
      {"AB//", {P("AB//")}},
      // An overbar at the very start of a line has no column to go to.
      {"**_A", {P("A"), P("")}},
  };
  for (const Case& c : cases) {
    Printer p;
    EXPECT_EQ(p.print(c.text), c.want) << c.text;
  }
}

TEST(PrintText, FindsAMarkerInEveryColumnOfAFullLine) {
  for (int c = 1; c <= 76; ++c) {
    std::string before(static_cast<std::size_t>(c - 1), 'A');
    std::string after(static_cast<std::size_t>(80 - (c - 1) - 5), 'C');
    std::string script = std::string(static_cast<std::size_t>(c - 1), ' ') + "2";
    std::string main_line = before + "  B" + after;
    Printer up;
    EXPECT_EQ(up.print(before + "**2 B" + after), (Listing{P(script), P(main_line)})) << c;
    Printer down;
    EXPECT_EQ(down.print(before + "//2 B" + after), (Listing{P(main_line), P(script)})) << c;
  }
}

TEST(PrintText, MarkerInTheLastColumnsOfAFullLine) {
  std::string text = "X" + std::string(77, ' ') + "**";
  Printer p;
  EXPECT_EQ(p.print(text), Listing{P(text)});
  // The same marker two columns earlier raises the rest of the line.
  std::string earlier = "X" + std::string(75, ' ') + "**YZ";
  Printer q;
  Listing got = q.print(earlier);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], P(std::string(76, ' ') + "YZ"));
  EXPECT_EQ(got[1], P("X"));
}

TEST(PrintText, CutsLinesOf80AndCountsThem) {
  std::string text(81, 'A');
  text[80] = 'B';
  Printer p;
  p.run->tab.NLINE = 7;
  EXPECT_EQ(p.print(text), (Listing{P(std::string(80, 'A')), P("B")}));
  EXPECT_EQ(p.run->tab.NLINE, 9);

  Printer empty;
  PrintText(*empty.run, std::string_view("ABC"), 3, 2, 5);
  EXPECT_EQ(empty.out(), Listing{});
  EXPECT_EQ(empty.run->tab.NLINE, 0);
}

TEST(PrintText, DoubleSpacingAddsALineAfterEveryTextLine) {
  Printer p;
  p.run->tab.SGLSPC = 'N';
  EXPECT_EQ(p.print("PLAIN"), (Listing{P("PLAIN"), "     "}));
  EXPECT_EQ(p.run->tab.NLINE, 2);

  Printer s;
  s.run->tab.SGLSPC = 'N';
  EXPECT_EQ(s.print("E=MC**2 IS"), (Listing{P("    2"), P("E=MC  IS"), "     "}));
  EXPECT_EQ(s.run->tab.NLINE, 3);

  Printer both;
  both.run->tab.SGLSPC = 'N';
  EXPECT_EQ(both.print("V//0 **2"), (Listing{P("   2"), P("V"), P(" 0"), "     "}));
  EXPECT_EQ(both.run->tab.NLINE, 4);
}

TEST(PrintText, NumbersTheFirstLineAsTheJobNeeds) {
  std::string text = std::string(80, 'Q') + "SECOND";
  struct Case {
    JobMode jmode;
    float wt;
    int rans, drans;
    Listing want;
    int nline;
  };
  const std::vector<Case> cases = {
      {JobMode::Exams, 1.0f, 4, -1, {"  12." + Pad80(std::string(80, 'Q')), P("SECOND")}, 2},
      {JobMode::Proof, 1.0f, 4, -1, {"  12." + Pad80(std::string(80, 'Q')), P("SECOND")}, 2},
      {JobMode::Exams,
       2.5f,
       4,
       -1,
       {"  12. WEIGHT  2.50", P(std::string(80, 'Q')), P("SECOND")},
       3},
      {JobMode::Proof,
       0.25f,
       4,
       -1,
       {"  12. WEIGHT  0.25", P(std::string(80, 'Q')), P("SECOND")},
       3},
      {JobMode::GradingMaster, 1.0f, 4, -1, {"  12/4" + std::string(80, 'Q'), P("SECOND")}, 2},
      {JobMode::GradingMaster, 1.0f, 0, 3, {"  12/0 3" + std::string(80, 'Q'), P("SECOND")}, 2},
      {JobMode::GradingMaster,
       2.5f,
       6,
       -1,
       {"     WEIGHT=  2.500", "  12/6" + std::string(80, 'Q'), P("SECOND")},
       2},
      {JobMode::DeckListing, 2.5f, 4, 3, {"  12." + std::string(80, 'Q'), P("SECOND")}, 2},
  };
  for (const Case& c : cases) {
    Printer p;
    ExamTables& t = p.run->tab;
    t.JMODE = c.jmode;
    t.IQ = 5;
    t.WT(5) = c.wt;
    t.RANS(5) = c.rans;
    t.DRANS(5) = c.drans;
    EXPECT_EQ(p.print(text, 12), c.want) << static_cast<int>(c.jmode) << " " << c.wt;
    EXPECT_EQ(t.NLINE, c.nline) << static_cast<int>(c.jmode) << " " << c.wt;
  }
}

TEST(PrintText, ScriptLinesKeepThePlainLayoutAroundANumberedLine) {
  Printer p;
  p.run->tab.IQ = 1;
  EXPECT_EQ(p.print("   E=MC**2", 3), (Listing{P("       2"), "   3." + Pad80("   E=MC")}));
}

// Each line of 80 prints on its own: a text prints as its first line with the number and
// then the rest without one, whatever the job, the weight or the scripts near the cut.
TEST(PrintText, PrintsEachLineOnItsOwn) {
  const std::string text = std::string(78, 'A') + "**_" + std::string(75, 'B') + "X**2 Y" +
                           std::string(77, 'C') + "H//2";
  struct Setting {
    JobMode jmode;
    float wt;
    char sglspc;
  };
  for (const Setting& c : std::vector<Setting>{{JobMode::Exams, 1.0f, 'Y'},
                                               {JobMode::Proof, 2.5f, 'N'},
                                               {JobMode::GradingMaster, 2.5f, 'Y'},
                                               {JobMode::DeckListing, 1.0f, 'N'}}) {
    auto set = [&c](ExamTables& t) {
      t.JMODE = c.jmode;
      t.IQ = 2;
      t.WT(2) = c.wt;
      t.SGLSPC = c.sglspc;
    };
    int n = static_cast<int>(text.size());
    Printer whole;
    set(whole.run->tab);
    PrintText(*whole.run, text, 1, n, 7);
    Printer parts;
    set(parts.run->tab);
    PrintText(*parts.run, text, 1, 80, 7);
    PrintText(*parts.run, text, 81, n, 0);
    EXPECT_EQ(parts.out(), whole.out()) << static_cast<int>(c.jmode);
    EXPECT_EQ(parts.run->tab.NLINE, whole.run->tab.NLINE) << static_cast<int>(c.jmode);
  }
}

// Records equal to one kept before share its characters; every block still prints its
// own records in its own order.
TEST(KeptRecords, BlocksThatShareRecordsPrintTheirOwn) {
  KeptRecords kept;
  for (const char* r : {"     A", "", "     B"}) kept.append(r);
  KeptRecords::Block first{0, 3, 3};
  for (const char* r : {"     B", "     A", "     A", "", "     C"}) kept.append(r);
  KeptRecords::Block second{3, 5, 4};
  EXPECT_EQ(kept.size(), 8u);
  EXPECT_EQ(kept.record(5), "     A");
  Printer p;
  kept.print(*p.run, second);
  kept.print(*p.run, first);
  EXPECT_EQ(p.out(), (Listing{"     B", "     A", "     A", "", "     C", "     A", "", "     B"}));
  EXPECT_EQ(p.run->tab.NLINE, 7);
}

// Formatted records printed later, once or again, are what printing the text gives: the
// same bytes and the same lines added to NLINE, in every job mode and spacing.
TEST(TextFormatter, FormatsWhatPrintTextPrints) {
  struct Setting {
    JobMode jmode;
    float wt;
    int rans, drans;
    char sglspc;
    int num;
  };
  const std::vector<Setting> settings = {
      {JobMode::Exams, 1.0f, 4, -1, 'Y', 12},       {JobMode::Proof, 2.5f, 4, -1, 'N', 3},
      {JobMode::GradingMaster, 2.5f, 6, 3, 'Y', 7}, {JobMode::GradingMaster, 1.0f, 0, -1, 'N', 7},
      {JobMode::DeckListing, 1.0f, 4, -1, 'Y', 9},  {JobMode::Exams, 1.0f, 4, -1, 'N', 0},
  };
  const std::vector<std::string> texts = {
      "E=MC**2 IS", "V//0 **2", std::string(80, 'Q') + "(L/G)**(1/2) ?", "**_A", "",
  };
  for (const Setting& c : settings) {
    for (const std::string& text : texts) {
      auto set = [&c](ExamTables& t) {
        t.JMODE = c.jmode;
        t.IQ = 5;
        t.WT(5) = c.wt;
        t.RANS(5) = c.rans;
        t.DRANS(5) = c.drans;
        t.SGLSPC = c.sglspc;
      };
      int n = static_cast<int>(text.size());
      Printer direct;
      set(direct.run->tab);
      PrintText(*direct.run, text, 1, n, c.num);
      std::string printed = direct.file("T.OUT");

      Printer kept;
      set(kept.run->tab);
      TextFormatter formatter;
      KeptRecords store;
      store.append("AN EARLIER BLOCK");
      KeptRecords::Block b =
          formatter.Format(*kept.run, Span1<const char>(text.data(), n), 1, n, c.num, store);
      EXPECT_EQ(kept.run->tab.NLINE, 0) << text;
      EXPECT_EQ(b.first, 1u);
      EXPECT_EQ(b.first + b.count, store.size());
      store.print(*kept.run, b);
      store.print(*kept.run, b);
      EXPECT_EQ(kept.file("T.OUT"), printed + printed) << static_cast<int>(c.jmode) << " " << text;
      EXPECT_EQ(kept.run->tab.NLINE, 2 * direct.run->tab.NLINE)
          << static_cast<int>(c.jmode) << " " << text;
    }
  }
}

}  // namespace
}  // namespace mcexam
