// The CSV reader: one pass over the text, counting lines as it goes, so that a record's
// line is the one it begins on even when a quoted field before it held a line end.
#include "report/csv_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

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

CsvTable ParseCsv(std::string_view text, const std::string& file) {
  CsvTable t;
  t.file = file;
  std::vector<std::string> record;
  std::string field;
  int line = 1, record_line = 1;
  bool quoted = false, was_quoted = false, in_record = false, have_header = false;
  auto end_record = [&] {
    record.push_back(std::move(field));
    field.clear();
    if (!have_header) {
      t.header = std::move(record);
      have_header = true;
    } else {
      if (record.size() != t.header.size())
        Fail(file, record_line,
             std::to_string(record.size()) + (record.size() == 1 ? " FIELD" : " FIELDS") +
                 " WHERE THE HEADER HAS " + std::to_string(t.header.size()));
      t.rows.push_back(std::move(record));
      t.lines.push_back(record_line);
    }
    record.clear();
    was_quoted = false;
    in_record = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!in_record) {
      in_record = true;
      record_line = line;
    }
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
        was_quoted = true;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"') {
      if (!field.empty() || was_quoted) Fail(file, line, "A QUOTE INSIDE A FIELD THAT IS NOT QUOTED");
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
      was_quoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;  // the LF after it ends the record
    } else if (c == '\n') {
      end_record();
      ++line;
    } else if (was_quoted) {
      Fail(file, line, "TEXT AFTER THE CLOSING QUOTE OF A FIELD");
    } else {
      field += c;
    }
  }
  if (quoted) Fail(file, record_line, "A QUOTED FIELD THAT IS NOT CLOSED");
  if (in_record) end_record();  // a last record without its line end
  if (!have_header) throw InputError("FILE " + file + " IS EMPTY: IT HAS NO HEADER LINE");
  return t;
}

CsvTable ReadCsv(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    throw InputError("CANNOT READ FILE " + path + ": " +
                     UpperCase(std::error_code(errno, std::generic_category()).message()));
  std::string text;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool failed = std::ferror(f) != 0;
  int code = errno;
  std::fclose(f);
  if (failed)
    throw InputError("CANNOT READ FILE " + path + ": " +
                     UpperCase(std::error_code(code, std::generic_category()).message()));
  return ParseCsv(text, path);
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
