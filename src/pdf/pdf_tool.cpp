// The command of mcexam-pdf: reads the listing whole, lays it out twice (once to measure
// its widest line and longest page, once on pages of the size chosen from them), draws the
// PDF and writes it.
#include "pdf/pdf_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "pdf/listing.h"
#include "pdf/pdf_document.h"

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

bool ReadWhole(const std::string& path, std::string& data, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = SystemError(errno);
    return false;
  }
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool failed = std::ferror(f) != 0;
  int code = errno;
  std::fclose(f);
  if (failed) error = SystemError(code);
  return !failed;
}

// Writes the file; a file that could not be written whole is removed again (a device or a
// pipe named as the output is left as it is).
bool WriteWhole(const std::string& path, const std::string& data, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = SystemError(errno);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  int code = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    error = SystemError(code);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  }
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string DefaultPdfName(const std::string& listing) { return listing + ".pdf"; }

int RunPdfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
  }
  Options o;
  std::string error;
  if (!ParseArguments(args, o, error)) {
    err << "mcexam-pdf: " << error << "\n" << kUsage;
    return 1;
  }
  std::string file;
  if (!ReadWhole(o.listing, file, error)) {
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
      << (geometry.landscape ? " landscape" : " portrait") << "\n";
  return 0;
}

}  // namespace mcexam::pdf
