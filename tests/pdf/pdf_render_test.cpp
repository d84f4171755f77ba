// Listings of the system rendered to PDF and read back with poppler: every page of the PDF
// must show the lines of one page of the printed listing, in their lines and columns, with
// the page count, size and orientation the listing calls for.
//
// The listings checked are every expected.OUT below tests/e2e (a new end-to-end fixture is
// picked up by itself), the listings of the demonstration (proof, exams, pick-up note),
// the deck listing of a faulty bank (both made by running mcexam), and listings built here
// (a histogram, 132-column lines). Another listing is one more entry in Sources().
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdf_document.h"
#include "pdf/pdf_tool.h"
#include "pdf_reading.h"

namespace mcexam::pdf {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::Lines;
using testing::PageSize;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

const PageSize kLetter{612, 792};
const PageSize kA4{595.276, 841.89};

std::string SourceFile(const std::string& path) {
  return ReadFile(fs::path(MCEXAM_SOURCE_DIR) / path);
}

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The pages of a listing as a line printer prints them: a form feed or "1" in column 1
// begins a page (unless nothing is on the current one yet), "0" puts a blank line first,
// column 1 is not printed. Pages longer than the PDF's longest page go on over more pages,
// without the blank lines at the break. Each page runs to its last line with text.
std::vector<Lines> ExpectedPages(const std::string& file) {
  std::vector<Lines> printed(1);
  std::stringstream s(file);
  for (std::string r; std::getline(s, r);) {
    if (!r.empty() && r.back() == '\r') r.pop_back();
    char control = r.empty() ? ' ' : r[0];
    std::string text = TrimRight(r.size() > 1 ? r.substr(1) : "");
    if (control == '\f' || control == '1') {
      if (!printed.back().empty()) printed.emplace_back();
      if (control == '\f' && text.empty()) continue;
    }
    if (control == '0') printed.back().push_back("");
    printed.back().push_back(text);
  }
  if (printed.size() > 1 && printed.back().empty()) printed.pop_back();
  std::vector<Lines> pages;
  for (Lines& p : printed) {
    auto from = p.begin();
    do {
      auto to = p.end() - from > kMaxPageLines ? from + kMaxPageLines : p.end();
      pages.emplace_back(from, to);
      from = std::find_if(to, p.end(), [](const std::string& l) { return !l.empty(); });
    } while (from != p.end());
  }
  for (Lines& p : pages)
    while (!p.empty() && p.back().empty()) p.pop_back();
  return pages;
}

// The columns the widest line prints.
int Widest(const std::string& file) {
  int widest = 0;
  std::stringstream s(file);
  for (std::string r; std::getline(s, r);) {
    if (!r.empty() && r.back() == '\r') r.pop_back();
    widest = std::max(widest, static_cast<int>(TrimRight(r.size() > 1 ? r.substr(1) : "").size()));
  }
  return widest;
}

// Checks the PDF against the listing's pages: page count and sizes from pdfinfo, and the
// text of every page in its lines and columns from the words' boxes. Columns count from the
// leftmost character and lines from the first with text; that first line must then stand
// where its line number puts it, the same on every page.
void ExpectPdfShows(const fs::path& pdf, const std::vector<Lines>& listing_pages, PageSize size) {
  testing::PdfInfo info = testing::ReadPdfInfo(pdf);
  ASSERT_EQ(info.pages, static_cast<int>(listing_pages.size())) << info.text;
  ASSERT_EQ(info.sizes.size(), listing_pages.size()) << info.text;
  for (std::size_t i = 0; i < info.sizes.size(); ++i) {
    EXPECT_NEAR(info.sizes[i].width, size.width, 0.01) << "page " << i + 1;
    EXPECT_NEAR(info.sizes[i].height, size.height, 0.01) << "page " << i + 1;
  }

  std::size_t indent = std::string::npos;
  for (const Lines& p : listing_pages)
    for (const std::string& l : p)
      if (!l.empty()) indent = std::min(indent, l.find_first_not_of(' '));
  testing::ReadPdf read = testing::ReadPages(pdf);
  ASSERT_EQ(read.pages.size(), listing_pages.size());
  EXPECT_TRUE(read.monospaced);
  double line_one = NAN;
  for (std::size_t i = 0; i < listing_pages.size(); ++i) {
    Lines want = listing_pages[i];
    for (std::string& l : want) l = l.empty() ? l : l.substr(indent);
    auto first =
        std::find_if(want.begin(), want.end(), [](const std::string& l) { return !l.empty(); });
    auto above = static_cast<double>(first - want.begin());
    want.erase(want.begin(), first);
    const testing::ReadPage& got = read.pages[i];
    EXPECT_EQ(got.lines, want) << "page " << i + 1;
    EXPECT_TRUE(got.inside) << "page " << i + 1 << " has text off the page or in its edge";
    if (want.empty()) continue;
    double y = got.top_baseline - above * read.leading;
    if (std::isnan(line_one)) line_one = y;
    EXPECT_NEAR(y, line_one, 0.05) << "page " << i + 1 << " does not begin at the top line";
  }
}

// --- The listings ---------------------------------------------------------------------

// The demonstration's listings and the deck listing of a faulty bank, made once by
// running mcexam on the sample bank with the demonstration's keyboard scripts.
struct ProgramListings {
  std::map<std::string, std::string> files;
  std::string failure;  // what went wrong making them, if anything
};

const ProgramListings& MadeByMcexam() {
  static const ProgramListings made = [] {
    ProgramListings m;
    auto run = [&m](const fs::path& dir, const std::string& keys, int status) {
      WriteFile(dir / "keys", SourceFile("examples/" + keys));
      testing::CommandResult r =
          testing::RunCommand({MCEXAM_BINARY, "PHYS1.QUE"}, dir, dir / "keys");
      if (r.status != status)
        m.failure += "mcexam with " + keys + " ended " + std::to_string(r.status) + "\n";
    };
    std::string bank = SourceFile("examples/PHYS1.QUE");
    ScratchDir demo;
    WriteFile(demo / "PHYS1.QUE", bank);
    run(demo.path(), "demo-proof.keys", 0);
    m.files["demo_proof"] = ReadFile(demo / "PHYS1.OUT");
    run(demo.path(), "demo-exam.keys", 0);
    m.files["demo_exam"] = ReadFile(demo / "PHYS1.OUT");
    m.files["demo_note"] = ReadFile(demo / "FOR010");

    // An option label run together with its text ("(3)11 M") is not an option: the bank
    // fails to load and the listing becomes the numbered deck, longer than a page.
    std::string faulty = bank;
    std::size_t at = faulty.find("(3) 11 M ");
    if (at == std::string::npos)
      m.failure += "the sample bank no longer has \"(3) 11 M \"\n";
    else
      faulty.replace(at, 9, "(3)11 M ");
    ScratchDir deck;
    WriteFile(deck / "PHYS1.QUE", faulty);
    run(deck.path(), "demo-proof.keys", 1);  // a faulty bank ends the run with status 1
    m.files["faulty_deck"] = ReadFile(deck / "PHYS1.OUT");
    if (m.files["faulty_deck"].find("1BELOW IS A LIST OF THE INPUT DECK:") == std::string::npos)
      m.failure += "the faulty bank gave no deck listing\n";
    return m;
  }();
  return made;
}

std::string Right(int value, int width) {
  std::string s = std::to_string(value);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))),
                     ' ') +
         s;
}

// A score histogram as the grading pass prints it: two ruler lines, then every bin as two
// rows of asterisks, two per sheet; the fullest bin (57 sheets) has a bar of 114.
std::string HistogramListing() {
  Lines l;
  std::string tens = "1" + std::string(18, ' ');
  for (int t = 10; t <= 50; t += 10) tens += Right(t, 20);
  l.push_back(tens);
  std::string ruler = "    NUMBER  SCORE";
  for (int i = 0; i < 5; ++i) ruler += " . 1 2 3 4 5 6 7 8 9";
  l.push_back(ruler);
  for (int bin = 1; bin <= 40; ++bin) {
    int count = bin == 25 ? 57 : (bin * 7) % 23;
    std::string bar(static_cast<std::size_t>(2 * count), '*');
    l.push_back(" " + Right(count, 7) + Right(bin, 7) + "  :" + bar);
    l.push_back(" " + std::string(16, ' ') + ":" + bar);
  }
  return CrLf(l);
}

// Lines of 132 printed columns on pages begun each way: by "1", by a form feed, and by a
// form feed followed by a "0" line, whose blank line is then the page's first.
std::string Columns132Listing() {
  std::string ruler;
  for (int c = 1; c <= 132; ++c) ruler += c % 10 == 0 ? static_cast<char>('0' + c / 10 % 10) : '.';
  return CrLf({"1" + ruler, "0" + ruler, " " + std::string(131, ' ') + "X", "\f", " LEFT",
               "0" + ruler, "\f", "0" + ruler, " " + ruler});
}

struct Source {
  std::string name;
  std::function<std::string()> contents;
};

std::vector<Source> Sources() {
  std::vector<Source> s;
  std::vector<fs::path> fixtures;
  const fs::path e2e = fs::path(MCEXAM_SOURCE_DIR) / "tests/e2e";
  for (const auto& e : fs::recursive_directory_iterator(e2e))
    if (e.path().filename() == "expected.OUT") fixtures.push_back(e.path());
  std::sort(fixtures.begin(), fixtures.end());
  for (const fs::path& p : fixtures) {
    std::string name = "e2e_" + fs::relative(p.parent_path(), e2e).string();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    s.push_back({name, [p] { return ReadFile(p); }});
  }
  for (const char* made : {"demo_proof", "demo_exam", "demo_note", "faulty_deck"})
    s.push_back({made, [made] { return MadeByMcexam().files.at(made); }});
  s.push_back({"histogram", HistogramListing});
  s.push_back({"columns_132", Columns132Listing});
  return s;
}

std::vector<std::string> SourceNames() {
  std::vector<std::string> names;
  for (const Source& s : Sources()) names.push_back(s.name);
  return names;
}

std::string ListingNamed(const std::string& name) {
  for (const Source& s : Sources())
    if (s.name == name) return s.contents();
  return "";
}

// Renders `listing` with the tool's command line; the PDF's path.
fs::path Render(const ScratchDir& dir, const std::string& listing,
                std::vector<std::string> options = {}) {
  WriteFile(dir / "LISTING.OUT", listing);
  std::vector<std::string> args{(dir / "LISTING.OUT").string(), (dir / "LISTING.pdf").string()};
  args.insert(args.end(), options.begin(), options.end());
  std::ostringstream out, err;
  EXPECT_EQ(RunPdfTool(args, out, err), 0) << err.str();
  return dir / "LISTING.pdf";
}

#define SKIP_WITHOUT_POPPLER() \
  if (auto missing = testing::MissingPoppler()) GTEST_SKIP() << *missing

class ListingToPdf : public ::testing::TestWithParam<std::string> {};

TEST_P(ListingToPdf, EveryPageShowsThePrintedPage) {
  SKIP_WITHOUT_POPPLER();
  if (MadeByMcexam().files.contains(GetParam())) {
    ASSERT_EQ(MadeByMcexam().failure, "");
  }
  std::string listing = ListingNamed(GetParam());
  ASSERT_FALSE(listing.empty());
  ScratchDir dir;
  bool landscape = Widest(listing) > kPortraitColumns;
  PageSize size = landscape ? PageSize{kLetter.height, kLetter.width} : kLetter;
  ExpectPdfShows(Render(dir, listing), ExpectedPages(listing), size);
}

INSTANTIATE_TEST_SUITE_P(Listings, ListingToPdf, ::testing::ValuesIn(SourceNames()),
                         [](const auto& info) { return info.param; });

// The listings whose shape the table of listings relies on: the exams and the proof are
// portrait, the histogram and the 132-column lines landscape, the deck runs over a page.
TEST(ListingShapes, TheListingsCoverBothOrientationsAndAnOverflow) {
  ASSERT_EQ(MadeByMcexam().failure, "");
  EXPECT_LE(Widest(ListingNamed("demo_exam")), 85);
  EXPECT_LE(Widest(ListingNamed("demo_proof")), kPortraitColumns);
  EXPECT_EQ(Widest(ListingNamed("histogram")), 131);
  EXPECT_EQ(Widest(ListingNamed("columns_132")), 132);
  std::vector<Lines> deck = ExpectedPages(ListingNamed("faulty_deck"));
  ASSERT_GE(deck.size(), 3u);
  EXPECT_EQ(deck[0].front(), "WRONG NUMBER OF ANSWERS TO QUESTION  2");
  EXPECT_EQ(deck[1].front(), "BELOW IS A LIST OF THE INPUT DECK:");
  EXPECT_EQ(deck[1].size(), static_cast<std::size_t>(kMaxPageLines));
}

TEST(PdfText, ApostropheAndGraveAccentPrintAsTheyAre) {
  SKIP_WITHOUT_POPPLER();
  ScratchDir dir;
  fs::path pdf = Render(dir, CrLf({"\f", " YOU WILL NEED THE SUBMITTER'S NAME", " `QUOTED'"}));
  std::vector<std::string> pages = testing::LayoutText(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("YOU WILL NEED THE SUBMITTER'S NAME"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("`QUOTED'"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("\u2019"), std::string::npos) << "a curly apostrophe: " << pages[0];
}

TEST(PdfText, BytesThatDoNotPrintAreBlanksOrQuestionMarks) {
  SKIP_WITHOUT_POPPLER();
  ScratchDir dir;
  fs::path pdf = Render(dir, CrLf({" A\tB\x01"
                                   "C",
                                   " CAF\xc3\xa9 D"}));
  testing::ReadPdf read = testing::ReadPages(pdf);
  ASSERT_EQ(read.pages.size(), 1u);
  EXPECT_EQ(read.pages[0].lines, (Lines{"A B C", "CAF?? D"}));
}

TEST(PdfPages, APageLongerThanAPdfPageGoesOnOnTheNext) {
  SKIP_WITHOUT_POPPLER();
  Lines l{"\f"};
  for (int i = 1; i <= 88; ++i) l.push_back(" LINE " + std::to_string(i));
  l.push_back("");  // line 89, dropped at the break
  for (int i = 90; i <= 100; ++i) l.push_back(" LINE " + std::to_string(i));
  l.push_back("\f");
  l.push_back(" NEXT");
  ScratchDir dir;
  fs::path pdf = Render(dir, CrLf(l));
  testing::ReadPdf read = testing::ReadPages(pdf);
  ASSERT_EQ(read.pages.size(), 3u);
  EXPECT_EQ(read.pages[0].lines.size(), 88u);
  EXPECT_EQ(read.pages[0].lines.back(), "LINE 88");
  EXPECT_EQ(read.pages[1].lines.front(), "LINE 90");
  EXPECT_EQ(read.pages[1].lines.size(), 11u);
  EXPECT_EQ(read.pages[2].lines, Lines{"NEXT"});
  // The continued page begins at the top line, as every page does.
  EXPECT_NEAR(read.pages[1].top_baseline, read.pages[0].top_baseline, 0.05);
}

// More pages than one node of the PDF's page tree takes (32767), as the exams of a full
// run need.
TEST(PdfPages, ListingsOfManyThousandPages) {
  SKIP_WITHOUT_POPPLER();
  Lines l;
  for (int i = 1; i <= 32800; ++i) l.push_back("1PAGE " + std::to_string(i));
  ScratchDir dir;
  fs::path pdf = Render(dir, CrLf(l));
  EXPECT_EQ(testing::ReadPdfInfo(pdf).pages, 32800);
  testing::CommandResult last = testing::RunCommand(
      {*testing::FindProgram("pdftotext"), "-f", "32800", "-l", "32800", pdf.string(), "-"});
  EXPECT_TRUE(last.out.starts_with("PAGE 32800\n")) << last.out;
}

TEST(PdfPages, OrientationFollowsTheWidestPrintedLine) {
  SKIP_WITHOUT_POPPLER();
  struct Case {
    const char* name;
    std::string line;
    PageSize size;
  } cases[] = {
      {"90 columns", " " + std::string(90, 'X'), kLetter},
      {"90 columns and trailing blanks", " " + std::string(90, 'X') + "      ", kLetter},
      {"91 columns", " " + std::string(91, 'X'), {kLetter.height, kLetter.width}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    testing::PdfInfo info = testing::ReadPdfInfo(Render(dir, CrLf({"\f", c.line})));
    ASSERT_EQ(info.sizes.size(), 1u) << c.name;
    EXPECT_EQ(info.sizes[0], c.size) << c.name;
  }
}

// Landscape widens to the widest line up to 264 columns; what lies beyond is not printed.
TEST(PdfPages, LinesBeyondTheLastColumnAreCut) {
  SKIP_WITHOUT_POPPLER();
  std::string digits;
  for (int c = 1; c <= 300; ++c) digits += static_cast<char>('0' + c % 10);
  ScratchDir dir;
  fs::path pdf = Render(dir, CrLf({" " + digits.substr(0, 200), " " + digits}));
  testing::ReadPdf read = testing::ReadPages(pdf);
  ASSERT_EQ(read.pages.size(), 1u);
  EXPECT_EQ(read.pages[0].lines, (Lines{digits.substr(0, 200), digits.substr(0, kMaxColumns)}));
  EXPECT_TRUE(read.pages[0].inside);
}

TEST(PdfPages, A4PaperPortraitAndLandscape) {
  SKIP_WITHOUT_POPPLER();
  ASSERT_EQ(MadeByMcexam().failure, "");
  for (const char* name : {"demo_proof", "histogram"}) {
    std::string listing = ListingNamed(name);
    bool landscape = Widest(listing) > kPortraitColumns;
    ScratchDir dir;
    ExpectPdfShows(Render(dir, listing, {"--paper", "a4"}), ExpectedPages(listing),
                   landscape ? PageSize{kA4.height, kA4.width} : kA4);
  }
}

}  // namespace
}  // namespace mcexam::pdf
