// The command of mcexam-pdf: its arguments, the PDF's default name, and the messages and
// exit status when the listing cannot be read or the PDF cannot be written.
#include "pdf/pdf_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_reading.h"

namespace mcexam::pdf {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// The form feed at the head must not count as a page of its own: the first test expects "1 page"
// from this listing.
const std::string kListing = CrLf({"\f", " A LISTING", "0OF TWO LINES"});

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the command in process with string streams for its two outputs, so a test can compare whole
// messages. The arguments start after the program name, as a lone "--help" shows.
Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = RunPdfTool(args, out, err);
  return {status, out.str(), err.str()};
}

// Tests for existence first, so a PDF that was not written gives false before any read. Only the
// header is looked at, with the minor version left open.
bool IsPdf(const fs::path& p) { return fs::exists(p) && ReadFile(p).starts_with("%PDF-1."); }

TEST(PdfTool, WritesThePdfNamedLikeTheListing) {
  ScratchDir dir;
  WriteFile(dir / "PHYS1.OUT", kListing);
  Outcome o = Tool({(dir / "PHYS1.OUT").string()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(IsPdf(dir / "PHYS1.OUT.pdf"));
  // With no --paper the size is letter, and one page is written "1 page" in the singular.
  EXPECT_EQ(o.out,
            "mcexam-pdf: " + (dir / "PHYS1.OUT.pdf").string() + ": 1 page, letter portrait\n");
  EXPECT_EQ(ReadFile(dir / "PHYS1.OUT"), kListing);

  // The same listing gives the same bytes: the PDF carries no date or random identifier.
  std::string first = ReadFile(dir / "PHYS1.OUT.pdf");
  // The PDF of the first run is still there, so this also shows that an earlier PDF is replaced
  // without complaint.
  EXPECT_EQ(Tool({(dir / "PHYS1.OUT").string()}).status, 0);
  EXPECT_EQ(ReadFile(dir / "PHYS1.OUT.pdf"), first);

  // The suffix goes after the whole name instead of replacing the extension, so PHYS1.OUT and
  // PHYS1.ANS do not end up sharing one PDF.
  EXPECT_EQ(DefaultPdfName("PHYS1.ANS"), "PHYS1.ANS.pdf");
  EXPECT_EQ(DefaultPdfName("FOR010"), "FOR010.pdf");
}

TEST(PdfTool, AnOutputNameAndThePaperInEitherForm) {
  ScratchDir dir;
  WriteFile(dir / "X.OUT", kListing);
  for (const std::vector<std::string>& paper :
       {std::vector<std::string>{"--paper", "a4"}, {"--paper=a4"}, {"--paper", "A4"}}) {
    // Without this the PDF of the previous pass would satisfy IsPdf even if this pass wrote
    // nothing.
    fs::remove(dir / "exam.pdf");
    std::vector<std::string> args = paper;
    args.insert(args.end(), {(dir / "X.OUT").string(), (dir / "exam.pdf").string()});
    Outcome o = Tool(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("A4 portrait"), std::string::npos) << o.out;
    EXPECT_TRUE(IsPdf(dir / "exam.pdf"));
  }
  // A named output replaces the default name; no second PDF appears beside the listing.
  EXPECT_FALSE(fs::exists(dir / "X.OUT.pdf"));
}

TEST(PdfTool, CommandLinesThatAreNotACommand) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no listing named"},
      {{"A.OUT", "A.pdf", "B.pdf"}, "more than a listing and an output named"},
      {{"A.OUT", "--paper"}, "--paper needs a paper size, letter or a4"},
      {{"A.OUT", "--paper", "legal"}, "unknown paper size \"legal\", use letter or a4"},
      {{"A.OUT", "--landscape"}, "unknown option --landscape"},
  };
  // This test creates no A.OUT, yet the complaint is about the arguments: they are checked before
  // the listing is opened.
  for (const Case& c : cases) {
    Outcome o = Tool(c.args);
    EXPECT_EQ(o.status, 1) << c.message;
    EXPECT_TRUE(o.err.starts_with("mcexam-pdf: " + c.message + "\nusage: mcexam-pdf LISTING"))
        << o.err;
  }
  // Usage that was asked for goes to the normal output with status 0; after a mistake it follows
  // the message on the error output with status 1.
  Outcome help = Tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: mcexam-pdf LISTING [OUTPUT.pdf] [--paper letter|a4]\n"));
}

TEST(PdfTool, AListingThatCannotBeRead) {
  ScratchDir dir;
  fs::create_directory(dir / "A.OUT");
  struct Case {
    fs::path listing;
    std::string reason;
  } cases[] = {
      {dir / "MISSING.OUT", "No such file or directory"},
      {dir / "A.OUT", "Is a directory"},
      {dir / "F.OUT", "Not a regular file"},  // a FIFO: opening it to read would wait
      {"/dev/zero", "Not a regular file"},    // a device that never ends
  };
  // Nothing ever opens the FIFO for writing, so a blocking open in the tool would hang the test
  // here. Were the FIFO not made, its row would meet a missing file instead, hence the assertion.
  ASSERT_EQ(::mkfifo((dir / "F.OUT").c_str(), 0600), 0);
  for (const Case& c : cases) {
    Outcome o = Tool({c.listing.string(), (dir / "out.pdf").string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "mcexam-pdf: cannot read the listing " + c.listing.string() + ": " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  }
}

TEST(PdfTool, APdfThatCannotBeWritten) {
  ScratchDir dir;
  WriteFile(dir / "X.OUT", kListing);
  fs::create_directory(dir / "taken.pdf");
  struct Case {
    fs::path output;
    std::string reason;
  } cases[] = {
      {dir / "no" / "such" / "dir.pdf", "No such file or directory"},
      {dir / "taken.pdf", "Is a directory"},
  };
  for (const Case& c : cases) {
    Outcome o = Tool({(dir / "X.OUT").string(), c.output.string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "mcexam-pdf: cannot write the PDF " + c.output.string() + ": " + c.reason + "\n");
    // The line naming the PDF and its page count may come only after the PDF is written.
    EXPECT_EQ(o.out, "");
  }
  // The directory is empty, so simply removing whatever holds the output name would succeed; it
  // must still be there.
  EXPECT_TRUE(fs::is_directory(dir / "taken.pdf"));
}

TEST(PdfTool, ThePdfNeverReplacesTheListing) {
  ScratchDir dir;
  WriteFile(dir / "X.OUT", kListing);
  // Both arguments name one file but differ as text, because joining "." to a path does not
  // normalise it. Comparing the strings would miss this.
  Outcome o = Tool({(dir / "X.OUT").string(), (dir / "." / "X.OUT").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "mcexam-pdf: the PDF " + (dir / "." / "X.OUT").string() +
                       " would overwrite the listing itself\n");
  EXPECT_EQ(ReadFile(dir / "X.OUT"), kListing);
}

// The program itself: the exit status reaches the shell, and a PDF cut short by a full
// disk (here a file size limit) is reported and leaves the old PDF as it was.
TEST(PdfProgram, ExitStatusAndAPdfCutShort) {
  ScratchDir dir;
  std::string big;
  // The varying numbers keep the lines from being alike. The largest, 3999 * 7919 = 31668081, fits
  // an int.
  for (int i = 0; i < 4000; ++i) big += " LINE " + std::to_string(i * 7919) + "\r\n";
  WriteFile(dir / "BIG.OUT", big);

  testing::CommandResult ok = testing::RunCommand({MCEXAM_PDF_BINARY, "BIG.OUT"}, dir.path());
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(IsPdf(dir / "BIG.OUT.pdf"));
  // The runs cut short below rest on this: a PDF under the limit of 20000 would be written whole
  // and they would test nothing.
  ASSERT_GT(fs::file_size(dir / "BIG.OUT.pdf"), 20000u);
  fs::remove(dir / "BIG.OUT.pdf");

  testing::CommandResult missing = testing::RunCommand({MCEXAM_PDF_BINARY, "NONE.OUT"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "mcexam-pdf: cannot read the listing NONE.OUT: No such file or directory\n");

  // Passing a file size limit also raises a signal that by default ends the process, so status 1
  // with a message shows that the program met the failed write itself.
  testing::CommandResult cut =
      testing::RunCommand({MCEXAM_PDF_BINARY, "BIG.OUT"}, dir.path(), "/dev/null", 20000);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, "mcexam-pdf: cannot write the PDF BIG.OUT.pdf: File too large\n");
  EXPECT_FALSE(fs::exists(dir / "BIG.OUT.pdf"));
  WriteFile(dir / "BIG.OUT.pdf", "LAST WEEK'S PDF");
  cut = testing::RunCommand({MCEXAM_PDF_BINARY, "BIG.OUT"}, dir.path(), "/dev/null", 20000);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(ReadFile(dir / "BIG.OUT.pdf"), "LAST WEEK'S PDF");
  // An empty directory would let the loop below pass without checking anything.
  EXPECT_EQ(fs::directory_iterator(dir.path()) == fs::directory_iterator(), false);
  // A partial PDF written under some other name and not removed would show up here.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(e.path().filename() == "BIG.OUT" || e.path().filename() == "BIG.OUT.pdf")
        << "left behind: " << e.path();

  // Usage that cannot be written is a failure.
  if (fs::exists("/dev/full")) {
    // Writes to /dev/full fail for want of space. Text this short can sit in a buffer, so the
    // failure may appear only when it is flushed.
    testing::CommandResult help =
        testing::RunCommand({MCEXAM_PDF_BINARY, "--help"}, dir.path(), "/dev/null", 0, "/dev/full");
    EXPECT_NE(help.status, 0);
  }
}

}  // namespace
}  // namespace mcexam::pdf
