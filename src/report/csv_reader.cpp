// The CSV reader: one pass over the text, counting lines as it goes, so that a record's
// line is the one it begins on even when a quoted field before it held a line end.
#include "report/csv_reader.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "records/file_safety.h"

namespace mcexam::report {

namespace {

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw InputError("FILE " + file + ", LINE " + std::to_string(line) + ": " + what);
}

[[noreturn]] void FieldFault(const CsvTable& t, std::size_t row, std::size_t column,
                             const char* what) {
  throw InputError(t.where(row) + "\"" + t.rows[row][column] + "\" IN COLUMN \"" +
                   t.header[column] + "\" IS NOT " + what);
}

}  // namespace

std::size_t CsvTable::column(std::string_view name) const {
  for (std::size_t c = 0; c < header.size(); ++c)
    if (header[c] == name) return c;
  throw InputError("FILE " + file + ", LINE 1: NO COLUMN \"" + std::string(name) + "\"");
}

std::string CsvTable::where(std::size_t row) const {
  return "FILE " + file + ", LINE " + std::to_string(lines[row]) + ": ";
}

namespace {

// The records of a CSV text fed to it in pieces of any size, one character at a time: the
// characters that decide how one before them is read (the LF after a CR, the quote after a
// quote) may come in the next piece.
class CsvParser {
 public:
  using Each = std::function<void(std::vector<std::string>& fields, int line)>;
  CsvParser(const std::string& file, CsvTable& header, Each each)
      : file_(file), header_(header), each_(std::move(each)) {}

  void Feed(std::string_view text) {
    for (char c : text) Put(c);
  }

  void Finish() {
    if (pending_cr_) {
      pending_cr_ = false;
      Unquoted('\r');
    }
    if (quote_pending_) {
      quote_pending_ = false;
      quoted_ = false;
      was_quoted_ = true;
    }
    if (quoted_) Fail(file_, record_line_, "A QUOTED FIELD THAT IS NOT CLOSED");
    if (in_record_) EndRecord();  // a last record without its line end
    if (!have_header_) throw InputError("FILE " + file_ + " IS EMPTY: IT HAS NO HEADER LINE");
  }

 private:
  void Put(char c) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') {
        EndRecord();
        ++line_;
        return;
      }
      Unquoted('\r');  // a CR alone is part of the field
    }
    if (quote_pending_) {
      // A quote inside a quoted field: doubled it stands for itself, else it closed it.
      quote_pending_ = false;
      if (c == '"') {
        field_ += '"';
        return;
      }
      quoted_ = false;
      was_quoted_ = true;
    }
    if (!in_record_) {
      in_record_ = true;
      record_line_ = line_;
    }
    if (quoted_) {
      if (c == '"') {
        quote_pending_ = true;
        return;
      }
      if (c == '\n') ++line_;
      field_ += c;
      return;
    }
    switch (c) {
      case '"':
        if (!field_.empty() || was_quoted_) Fail(file_, line_, "A QUOTE INSIDE A FIELD THAT IS NOT QUOTED");
        quoted_ = true;
        return;
      case ',':
        EndField();
        return;
      case '\r':
        pending_cr_ = true;
        return;
      case '\n':
        EndRecord();
        ++line_;
        return;
      default:
        Unquoted(c);
    }
  }

  void Unquoted(char c) {
    if (was_quoted_) Fail(file_, line_, "TEXT AFTER THE CLOSING QUOTE OF A FIELD");
    field_ += c;
  }

  void EndField() {
    record_.push_back(std::move(field_));
    field_.clear();
    was_quoted_ = false;
  }

  void EndRecord() {
    EndField();
    in_record_ = false;
    if (!have_header_) {
      header_.header = std::move(record_);
      have_header_ = true;
    } else {
      if (record_.size() != header_.header.size())
        Fail(file_, record_line_,
             std::to_string(record_.size()) + (record_.size() == 1 ? " FIELD" : " FIELDS") +
                 " WHERE THE HEADER HAS " + std::to_string(header_.header.size()));
      each_(record_, record_line_);
    }
    record_.clear();
    record_.reserve(header_.header.size());
  }

  const std::string& file_;
  CsvTable& header_;
  Each each_;
  std::vector<std::string> record_;
  std::string field_;
  int line_ = 1, record_line_ = 1;
  bool quoted_ = false, quote_pending_ = false, was_quoted_ = false, pending_cr_ = false;
  bool in_record_ = false, have_header_ = false;
};

// Feeds the file at `path` to `parser` in pieces. Only a regular file is read: a FIFO would
// wait for ever and a device such as /dev/zero never ends.
void ReadInto(const std::string& path, CsvParser& parser) {
  FileKind kind;
  int fd = OpenRegularForReading(path, kind);
  if (fd < 0) {
    int code = errno;
    throw InputError("CANNOT READ FILE " + path + ": " +
                     (kind == FileKind::Directory ? std::string("IT IS A DIRECTORY")
                      : kind == FileKind::Missing || kind == FileKind::Regular
                          ? UpperCase(SystemReason(code))
                          : std::string("IT IS NOT A REGULAR FILE")));
  }
  char buf[1 << 16];
  long n;
  try {
    while ((n = ReadSome(fd, buf, sizeof buf)) > 0)
      parser.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
  } catch (...) {
    ::close(fd);
    throw;
  }
  int code = errno;
  ::close(fd);
  if (n < 0) throw InputError("CANNOT READ FILE " + path + ": " + UpperCase(SystemReason(code)));
  parser.Finish();
}

// The parser's records kept as the rows of `t`.
CsvParser::Each KeepRows(CsvTable& t) {
  return [&t](std::vector<std::string>& fields, int line) {
    t.rows.push_back(std::move(fields));
    t.lines.push_back(line);
  };
}

}  // namespace

CsvTable ParseCsv(std::string_view text, const std::string& file) {
  CsvTable t;
  t.file = file;
  CsvParser parser(t.file, t, KeepRows(t));
  parser.Feed(text);
  parser.Finish();
  return t;
}

CsvTable ReadCsv(const std::string& path) {
  CsvTable t;
  t.file = path;
  CsvParser parser(t.file, t, KeepRows(t));
  ReadInto(path, parser);
  return t;
}

CsvTable ReadCsvEach(const std::string& path, const std::function<void(CsvTable& record)>& each) {
  CsvTable t, one;
  t.file = one.file = path;
  one.rows.resize(1);
  one.lines.resize(1);
  CsvParser parser(t.file, t, [&](std::vector<std::string>& fields, int line) {
    if (one.header.empty()) one.header = t.header;
    one.rows[0] = std::move(fields);
    one.lines[0] = line;
    each(one);
  });
  ReadInto(path, parser);
  return t;
}

long IntField(const CsvTable& t, std::size_t row, std::size_t column) {
  std::optional<long> v = OptionalIntField(t, row, column);
  if (!v) FieldFault(t, row, column, "A WHOLE NUMBER");
  return *v;
}

std::optional<long> OptionalIntField(const CsvTable& t, std::size_t row, std::size_t column) {
  const std::string& s = t.rows[row][column];
  if (s.empty()) return std::nullopt;
  long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) FieldFault(t, row, column, "A WHOLE NUMBER");
  return v;
}

double RealField(const CsvTable& t, std::size_t row, std::size_t column) {
  std::optional<double> v = OptionalRealField(t, row, column);
  if (!v) FieldFault(t, row, column, "A NUMBER");
  return *v;
}

std::optional<double> OptionalRealField(const CsvTable& t, std::size_t row, std::size_t column) {
  const std::string& s = t.rows[row][column];
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
    FieldFault(t, row, column, "A NUMBER");
  return v;
}

}  // namespace mcexam::report
