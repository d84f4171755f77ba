// The command of mcexam-scan: checks every input and the roster before anything is read,
// reads the pages on a pool of threads, and writes the records, the review lines and the
// review pages in scan order as the pages come in.
#include "scan/scan_tool.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "command_line/tool_info.h"
#include "scan/output_file.h"
#include "scan/page_pool.h"
#include "scan/page_reader.h"
#include "scan/review_pdf.h"
#include "scan/roster.h"
#include "scan/scan_inputs.h"
#include "sheet_geometry/sheet_geometry.h"

namespace mcexam::scan {

namespace {

namespace geometry = mcexam::sheet_geometry;

constexpr const char* kProgram = "mcexam-scan";

std::string Usage() {
  // The text is built at run time so that the thread count, the resolution and the pixel limit it
  // names are the values the program uses.
  PixelLimit limit;
  return std::string(
             "usage: mcexam-scan [-o NAME.TXT] [--roster ROSTER.csv] [--review REVIEW.pdf]\n"
             "                   [--threads N] SCAN...\n"
             "  reads every page of every SCAN, in order (PDF, TIFF of any number of pages,\n"
             "  PNG, JPEG, PNM), and writes one line per answer sheet in the text sheet layout\n"
             "  that mcexam grades (NAME.TXT)\n"
             "  -o NAME.TXT         the text sheet file, replaced only once every page has been\n"
             "                      read; without it the lines go to standard output\n"
             "  --roster FILE.csv   the class roster, a header line then one line per student:\n"
             "                      student number, name; gives the name of a sheet whose name\n"
             "                      grid is empty, and lists student numbers not on it\n"
             "  --review FILE.pdf   a PDF of every sheet to check, the marks read drawn over it\n"
             "  --threads N         pages read at once (default: one per core, here ") +
         std::to_string(DefaultThreads()) +
         ")\n"
         "  A column marked twice, or marked neither clearly nor not at all, is written as ?\n"
         "  and listed for review (file, page, field, what) on standard error, with a count\n"
         "  of the sheets read at the end; a page without the sheet's corner marks is listed\n"
         "  and skipped. PDF pages are rendered at " +
         std::to_string(static_cast<int>(kPdfRenderDpi)) + " dpi; a page image above " +
         DescribeLimit(limit) +
         "\n  is not decoded.\n"
         "  exit status: 0 every page read without a flag, 1 something listed for review\n"
         "  or a page skipped, 2 an input that cannot be read or an output that cannot be\n"
         "  written (the old output file is then kept as it was)\n";
}

// An empty string or a thread count of 0 means the option was not given. ParseArguments refuses
// empty values and counts below 1, so neither can come from the command line.
struct Options {
  std::vector<std::string> scans;
  std::string output, roster, review;
  int threads = 0;
};

// Takes a value as the next argument or, for long options, after "=". When an option is repeated
// the last value wins. Scans and options may be mixed in any order, and the scans keep theirs,
// which becomes the order of the output.
bool ParseArguments(const std::vector<std::string>& args, Options& o, std::string& error) {
  bool names_only = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as scan names, as does everything after "--", so a
    // file whose name begins with a dash can still be given.
    if (names_only || a == "-" || a.empty() || a[0] != '-') {
      o.scans.push_back(a);
      continue;
    }
    if (a == "--") {
      names_only = true;
      continue;
    }
    std::string name = a, value;
    bool inline_value = false;
    // Splits at the first "=", so the value may hold more of them: "--review=a=b.pdf" names the
    // file "a=b.pdf". A short option is not split, and "-o=x" is refused as unknown.
    if (std::size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inline_value = true;
    }
    std::string* target = name == "-o" || name == "--output" ? &o.output
                          : name == "--roster"               ? &o.roster
                          : name == "--review"               ? &o.review
                                                             : nullptr;
    if (!target && name != "--threads") {
      error = "unknown option " + a;
      return false;
    }
    if (!inline_value) {
      if (i + 1 == args.size()) {
        error = name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: in "-o --review" the output file is
      // called "--review".
      value = args[++i];
    }
    if (value.empty()) {
      error = name + " needs a value";
      return false;
    }
    if (target) {
      *target = value;
      continue;
    }
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // The value is not empty here, so `end` at its terminator means all of it was read: "8x" stops
    // at the x and is refused. A number too large for a long comes back as the largest long and
    // fails the range check.
    if (*end != '\0' || n < 1 || n > 256) {
      error = "--threads needs a number from 1 to 256, not \"" + value + "\"";
      return false;
    }
    o.threads = static_cast<int>(n);
  }
  if (o.scans.empty()) {
    error = "no scan named";
    return false;
  }
  return true;
}

// Whether two names name one file: the same file if both exist, else the same path.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves, so links to one file under different names are caught. It
  // reports an error when the files do not exist, as with an output not yet written, and the
  // resolved paths decide instead.
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  std::error_code ea, eb;
  std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
  std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What became of one page.
struct PageOutcome {
  // kNoSheet skips the page and the run goes on; kInputFailed means the file itself is gone or
  // unreadable and ends the run with status 2.
  enum class Status { kSheet, kNoSheet, kInputFailed } status = Status::kSheet;
  std::string record;              // kSheet: the record
  std::vector<std::string> lines;  // what to show on the screen, without the program's name
  bool flagged = false;            // kSheet: something to look at
  std::optional<ReviewPage> review;
};

class Scan {
 public:
  Scan(const Options& o, std::vector<ScanInput> inputs, std::optional<Roster> roster)
      : options_(o), inputs_(std::move(inputs)), roster_(std::move(roster)) {
    // Walks the member, since the parameter has been moved from. The place in jobs_ is the scan
    // order: inputs of 2 and 1 pages give (0,0), (0,1), (1,0).
    for (std::size_t i = 0; i < inputs_.size(); ++i)
      for (int p = 0; p < inputs_[i].pages; ++p) jobs_.push_back({i, p});
  }

  int Run(std::ostream& out, std::ostream& err);

 private:
  struct Job {
    std::size_t input;
    int page;
  };
  // Runs on several threads at once, each with its own source. It is const and hands everything
  // back in the outcome, so the counts and the output are left to Run.
  PageOutcome Read(const Job& job, PageSource& source) const;
  void AddRoster(SheetReading& s, std::vector<std::string>& notes) const;

  // A reference, so the options must outlive the Scan; RunScanTool keeps both in the same scope.
  const Options& options_;
  // Must not change during Run: the shared images and every PageSource hold references to it.
  std::vector<ScanInput> inputs_;
  std::optional<Roster> roster_;
  std::vector<Job> jobs_;
};

// Looks the sheet up once its record is complete. A note added here flags the sheet just as the
// reader's own notes do, while filling in a name adds none.
void Scan::AddRoster(SheetReading& s, std::vector<std::string>& notes) const {
  // The student number takes positions 14 to 22 of the record, so 23 characters are the least that
  // substr can cut it from in full.
  if (!roster_ || s.record.size() < 23) return;
  const std::string number = s.record.substr(14, 9);
  if (number.find('?') != std::string::npos) return;  // listed already
  const std::string roster_name = std::filesystem::path(options_.roster).filename().string();
  if (number.find_first_not_of(' ') == std::string::npos) {
    notes.push_back("STUDENT NUMBER: NO MARK, SO THE SHEET IS NOT ON THE ROSTER " + roster_name);
    return;
  }
  std::optional<std::string> name = roster_->NameOf(number);
  if (!name) {
    // Unmarked columns at the end are cut for the message, so "12345" followed by four blanks is
    // shown as "12345". Blanks before or between digits stay visible.
    std::string shown = number.substr(0, number.find_last_not_of(' ') + 1);
    notes.push_back("STUDENT NUMBER " + shown + ": NOT ON THE ROSTER " + roster_name);
    return;
  }
  // Only a wholly blank name is filled in; one marked column, even a doubtful one written as "?",
  // keeps what was read.
  if (s.record.substr(0, geometry::kNameColumns).find_first_not_of(' ') == std::string::npos) {
    std::string padded = *name;
    // Brought to the exact width of the name field, so the replacement leaves the record's length
    // and the later columns where they were.
    padded.resize(geometry::kNameColumns, ' ');
    s.record.replace(0, geometry::kNameColumns, padded);
  }
}

PageOutcome Scan::Read(const Job& job, PageSource& source) const {
  PageOutcome o;
  const ScanInput& in = inputs_[job.input];
  const std::string where = in.path + " PAGE " + std::to_string(job.page + 1);
  try {
    bool input_failed = false;
    PageImage image = source.Decode(job.input, job.page, input_failed);
    // Tested before the image, because a file that cannot be opened must end the run, while a page
    // that cannot be decoded is just skipped.
    if (input_failed) {
      o.status = PageOutcome::Status::kInputFailed;
      o.lines.push_back(in.path + ": " + image.error);
      return o;
    }
    if (!image.ok()) {
      o.status = PageOutcome::Status::kNoSheet;
      o.lines.push_back(where + ": " + image.error + "; THE PAGE IS SKIPPED");
      return o;
    }
    SheetReading s = ReadSheet(image.image);
    if (!s.found()) {
      o.status = PageOutcome::Status::kNoSheet;
      o.lines.push_back(where + ": " + s.registration.problem + "; THE PAGE IS SKIPPED");
      // The image exists only in this call, so the review page has to be made now. It is made only
      // when a review was asked for. A page that failed to decode has no image to show and gets
      // none.
      if (!options_.review.empty())
        o.review = MakeReviewPage(image.image, nullptr, where, {s.registration.problem});
      return o;
    }
    std::vector<std::string> notes;
    for (const ReviewNote& n : s.notes) notes.push_back(n.where + ": " + n.what);
    AddRoster(s, notes);
    // Copied after AddRoster, which may have put the roster's name into it.
    o.record = s.record;
    o.flagged = !notes.empty();
    for (const std::string& n : notes) o.lines.push_back(where + ": " + n);
    if (o.flagged && !options_.review.empty())
      o.review = MakeReviewPage(image.image, &s, where, notes);
  } catch (const std::exception&) {
    // Starts again from an empty outcome, since the exception may come after the record was set,
    // for instance while the review page is made. The page then counts as skipped and none of its
    // record is written.
    o = PageOutcome();
    o.status = PageOutcome::Status::kNoSheet;
    o.lines.push_back(where + ": NOT ENOUGH MEMORY TO READ THE PAGE; THE PAGE IS SKIPPED");
  }
  return o;
}

// Returns the exit status. The output is opened before the first page is read, so a bad
// destination costs no reading, and committed last, so any earlier return leaves the old file as
// it was.
int Scan::Run(std::ostream& out, std::ostream& err) {
  OutputFile output;
  std::string error;
  if (!options_.output.empty() && !output.Open(options_.output, error)) {
    err << kProgram << ": " << options_.output << ": " << error << "\n";
    return 2;
  }
  // No more threads than pages: 3 pages with "--threads 8" use 3. The lower bound keeps one
  // worker, and so one source, even with no page to read.
  const int threads =
      std::max(1, std::min<int>(options_.threads ? options_.threads : DefaultThreads(),
                                static_cast<int>(jobs_.size())));
  SharedImages images(inputs_);
  std::vector<std::unique_ptr<PageSource>> sources;
  // One source for each worker, picked by the worker's number in the first callback, so no two
  // threads share an open PDF.
  for (int t = 0; t < threads; ++t)
    sources.push_back(std::make_unique<PageSource>(inputs_, images, PixelLimit()));

  // The counts, `review` and `output` are changed in the second callback without a lock. This
  // relies on RunInOrder handing over outcomes one at a time and in job order.
  std::size_t sheets = 0, flagged = 0, skipped = 0;
  bool input_failed = false, write_failed = false;
  std::vector<ReviewPage> review;
  RunInOrder<PageOutcome>(
      jobs_.size(), threads,
      [&](std::size_t i, int worker) {
        return Read(jobs_[i], *sources[static_cast<std::size_t>(worker)]);
      },
      [&](std::size_t i, PageOutcome&& o) {
        const Job& job = jobs_[i];
        // Outcomes arrive in scan order, so when the last page of an input is here its earlier
        // pages have been read too, and the shared bytes can go.
        if (job.page + 1 == inputs_[job.input].pages) images.Release(job.input);
        for (const std::string& line : o.lines) err << kProgram << ": " << line << "\n";
        if (o.status == PageOutcome::Status::kInputFailed) {
          input_failed = true;
          // False asks the pool to stop; the flag set beside it tells the code after the run why
          // it ended.
          return false;
        }
        // Taken before the status is looked at, since a page with no sheet may carry a review page
        // as well.
        if (o.review) review.push_back(std::move(*o.review));
        if (o.status == PageOutcome::Status::kNoSheet) {
          ++skipped;
          return true;
        }
        ++sheets;
        // Adds 1 for a flagged sheet and 0 for any other.
        flagged += o.flagged;
        std::string line = o.record + "\r\n";
        if (options_.output.empty()) {
          out << line;
          // Checked after each line, so a reader that has gone away stops the run early instead of
          // after all pages.
          if (!out) {
            err << kProgram << ": THE STANDARD OUTPUT CANNOT BE WRITTEN\n";
            write_failed = true;
            return false;
          }
        } else if (!output.Write(line, error)) {
          err << kProgram << ": " << options_.output << ": " << error << "\n";
          write_failed = true;
          return false;
        }
        return true;
      });
  // Leaves before the review is written and the output committed, so neither file is replaced by a
  // partial one.
  if (input_failed || write_failed) return 2;
  if (options_.output.empty()) {
    // Lines may still sit in the stream's buffer, and a full disk may show only when they are
    // flushed.
    out.flush();
    if (!out) {
      err << kProgram << ": THE STANDARD OUTPUT CANNOT BE WRITTEN\n";
      return 2;
    }
  }

  // For example "12 SHEETS READ, 2 WITH FLAGS, 1 PAGE WITH NO SHEET", which goes with exit status
  // 1.
  std::string summary = Count(sheets, "SHEET READ", "SHEETS READ") + ", " +
                        std::to_string(flagged) + " WITH FLAGS, " +
                        Count(skipped, "PAGE WITH NO SHEET", "PAGES WITH NO SHEET");
  if (!options_.review.empty()) {
    std::string pdf;
    OutputFile file;
    std::string heading = review.empty() ? "NO SHEET NEEDS REVIEW: " + summary : summary;
    // Each step runs only if the one before it succeeded, so `error` holds the message of the step
    // that failed. The file is opened once the PDF is complete in memory, and a failed rendering
    // leaves an old review untouched.
    if (!RenderReviewPdf(review, heading, pdf, error) || !file.Open(options_.review, error) ||
        !file.Write(pdf, error) || !file.Commit(error)) {
      err << kProgram << ": " << options_.review << ": " << error << "\n";
      return 2;
    }
  }
  // Comes after the review, so a review that cannot be written also keeps the old sheet file. If
  // this commit fails, the new review is already in place.
  if (!options_.output.empty() && !output.Commit(error)) {
    err << kProgram << ": " << options_.output << ": " << error << "\n";
    return 2;
  }
  err << kProgram << ": " << summary << "\n";
  return flagged > 0 || skipped > 0 ? 1 : 0;
}

}  // namespace

int RunScanTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Answered before the arguments are parsed, since a call for help names no scan and
  // ParseArguments would refuse it.
  if (std::optional<int> status = tools::AnswerHelpOrVersion(args, kProgram, Usage(), out, 2))
    return *status;
  Options o;
  std::string error;
  if (!ParseArguments(args, o, error)) {
    err << kProgram << ": " << error << "\n" << Usage();
    return 2;
  }
  // Comes before the first OpenScanInput, which already runs the PDF and TIFF code to count pages.
  QuietDecoders();
  std::vector<ScanInput> inputs;
  // Problems are collected, not returned at once, so that one run lists every bad input, roster
  // and output name. Nothing has been written when the test below returns 2.
  bool bad = false;
  for (const std::string& path : o.scans) {
    std::optional<ScanInput> in = OpenScanInput(path, error);
    if (!in) {
      err << kProgram << ": " << path << ": " << error << "\n";
      bad = true;
      continue;
    }
    // Inputs that failed are left out, so positions here match those in o.scans only when all were
    // opened; Scan is built only in that case.
    inputs.push_back(std::move(*in));
  }
  std::optional<Roster> roster;
  if (!o.roster.empty()) {
    // Needed just for the parse: the roster keeps its own copies of the numbers and names.
    std::string text;
    if (!ReadRegularFile(o.roster, text, error)) {
      err << kProgram << ": " << o.roster << ": " << error << "\n";
      bad = true;
    } else if (!(roster = Roster::Parse(text, o.roster, error))) {
      err << kProgram << ": " << error << "\n";
      bad = true;
    }
  }
  // Goes through the names as given, not `inputs`, so a clash is also reported for a scan that
  // could not be opened.
  for (const std::string& path : o.scans) {
    for (const std::string* written : {&o.output, &o.review})
      if (!written->empty() && SameFile(*written, path)) {
        err << kProgram << ": " << *written << " IS ONE OF THE SCANS: IT IS NOT OVERWRITTEN\n";
        bad = true;
      }
  }
  // With one name for both, the sheet file, committed last, would replace the review just written.
  if (!o.output.empty() && !o.review.empty() && SameFile(o.output, o.review)) {
    err << kProgram << ": " << o.output << " IS NAMED FOR THE SHEETS AND THE REVIEW ALIKE\n";
    bad = true;
  }
  if (!o.roster.empty())
    for (const std::string* written : {&o.output, &o.review})
      if (!written->empty() && SameFile(*written, o.roster)) {
        err << kProgram << ": " << *written << " IS THE ROSTER: IT IS NOT OVERWRITTEN\n";
        bad = true;
      }
  if (bad) return 2;
  Scan scan(o, std::move(inputs), std::move(roster));
  return scan.Run(out, err);
}

}  // namespace mcexam::scan
