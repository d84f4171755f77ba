// The command of mcexam-pdf: reads the listing whole, lays it out twice (once to measure
// its widest line and longest page, once on pages of the size chosen from them), draws the
// PDF and writes it.
#include "pdf/pdf_tool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "command_line/tool_info.h"
#include "pdf/listing.h"
#include "pdf/pdf_document.h"
#include "records/file_safety.h"

namespace mcexam::pdf {

namespace {

constexpr const char* kUsage =
    "usage: mcexam-pdf LISTING [OUTPUT.pdf] [--paper letter|a4]\n"
    "  turns a listing (exams, proof, master and statistics listing, deck listing) into a\n"
    "  PDF; without OUTPUT the PDF is named like the listing with \".pdf\" appended\n";

struct Options {
  std::string listing;
  std::string output;
  Paper paper = Paper::kLetter;
};

std::optional<Paper> PaperNamed(std::string_view name) {
  if (name == "letter") return Paper::kLetter;
  if (name == "a4" || name == "A4") return Paper::kA4;
  return std::nullopt;
}

// Parses the words; false with a message in `error` when they are not a valid command.
bool ParseArguments(const std::vector<std::string>& args, Options& o, std::string& error) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    if (a == "--paper") {
      if (i + 1 == args.size()) {
        error = "--paper needs a paper size, letter or a4";
        return false;
      }
      value = args[++i];
    } else if (a.starts_with("--paper=")) {
      value = a.substr(8);
    } else if (a.size() > 1 && a.front() == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      names.push_back(a);
      continue;
    }
    std::optional<Paper> paper = PaperNamed(value);
    if (!paper) {
      error = "unknown paper size \"" + value + "\", use letter or a4";
      return false;
    }
    o.paper = *paper;
  }
  if (names.empty() || names.size() > 2) {
    error = names.empty() ? "no listing named" : "more than a listing and an output named";
    return false;
  }
  o.listing = names[0];
  o.output = names.size() == 2 ? names[1] : DefaultPdfName(names[0]);
  return true;
}

std::string SystemError(int code) {
  return std::error_code(code, std::generic_category()).message();
}

// The longest record kept from a listing: wider than any listing the system prints, and a
// bound on the memory a file without line ends can take.
constexpr std::size_t kMaxRecord = 4096;

// Reads the listing, each record cut to kMaxRecord characters. Only a regular file is read:
// a FIFO would wait for ever and a device such as /dev/zero never ends.
bool ReadListing(const std::string& path, std::string& data, std::string& error) {
  FileKind kind;
  int fd = OpenRegularForReading(path, kind);
  if (fd < 0) {
    error = kind == FileKind::Directory ? SystemError(EISDIR)
            : kind == FileKind::Missing || kind == FileKind::Regular ? SystemError(errno)
                                                                     : "Not a regular file";
    return false;
  }
  char buf[1 << 16];
  std::size_t in_record = 0;  // characters of the current record kept so far
  long n;
  while ((n = ReadSome(fd, buf, sizeof buf)) > 0) {
    std::string_view chunk(buf, static_cast<std::size_t>(n));
    while (!chunk.empty()) {
      std::size_t nl = chunk.find('\n');
      std::string_view piece = chunk.substr(0, nl);
      std::size_t room = kMaxRecord - std::min(kMaxRecord, in_record);
      data.append(piece.substr(0, room));
      in_record += piece.size();
      if (nl == std::string_view::npos) break;
      data += '\n';
      in_record = 0;
      chunk.remove_prefix(nl + 1);
    }
  }
  int code = errno;
  ::close(fd);
  if (n < 0) error = SystemError(code);
  return n == 0;
}

// Writes the PDF whole or not at all: it goes to a temporary file beside the output and
// replaces the old PDF only when it is complete, so a full disk leaves the old one as it was.
bool WriteWhole(const std::string& path, const std::string& data, std::string& error) {
  OutputFile f;
  if (!f.begin(path) || !f.write(data) || !f.commit(false)) {
    error = f.error();
    return false;
  }
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string DefaultPdfName(const std::string& listing) { return listing + ".pdf"; }

int RunPdfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::optional<int> status = tools::AnswerHelpOrVersion(args, "mcexam-pdf", kUsage, out, 1))
    return *status;
  Options o;
  std::string error;
  if (!ParseArguments(args, o, error)) {
    err << "mcexam-pdf: " << error << "\n" << kUsage;
    return 1;
  }
  std::string file;
  if (!ReadListing(o.listing, file, error)) {
    err << "mcexam-pdf: cannot read the listing " << o.listing << ": " << error << "\n";
    return 1;
  }
  if (SameFile(o.listing, o.output)) {
    err << "mcexam-pdf: the PDF " << o.output << " would overwrite the listing itself\n";
    return 1;
  }

  std::vector<std::string_view> records = SplitRecords(file);
  PageLayout measured = LayOutPages(records, kUnlimitedLines);
  PageGeometry geometry = GeometryFor(o.paper, measured.widest, measured.longest);
  PageLayout layout = LayOutPages(records, geometry.lines);

  std::string pdf;
  std::string title = std::filesystem::path(o.listing).filename().string();
  if (!RenderPdf(layout, geometry, title, pdf, error) || !WriteWhole(o.output, pdf, error)) {
    err << "mcexam-pdf: cannot write the PDF " << o.output << ": " << error << "\n";
    return 1;
  }
  out << "mcexam-pdf: " << o.output << ": " << layout.pages.size()
      << (layout.pages.size() == 1 ? " page, " : " pages, ")
      << (o.paper == Paper::kA4 ? "A4" : "letter")
      << (geometry.landscape ? " landscape" : " portrait") << "\n"
      << std::flush;
  return 0;
}

}  // namespace mcexam::pdf
