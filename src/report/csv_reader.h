// A small reader of the CSV files a grading run writes (RFC 4180: fields separated by
// commas, records ended by CR LF or LF, quoted fields holding commas, doubled quotes and
// line ends), with the line of every record for messages.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mcexam::report {

// A fault in an input file: the message names the file and, where there is one, the line.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CsvTable {
  std::string file;                               // the name messages give
  std::vector<std::string> header;                // the first record
  std::vector<std::vector<std::string>> rows;     // the records after it
  std::vector<int> lines;                         // the line each of `rows` begins on

  // The index of the column named `name`; an InputError when the header has none.
  std::size_t column(std::string_view name) const;
  // "FILE x, LINE n: " for the record `row`, for messages.
  std::string where(std::size_t row) const;
};

// Parses `text`; every record must have the header's number of fields. InputError on a
// fault, naming `file` and the line.
CsvTable ParseCsv(std::string_view text, const std::string& file);

// Reads and parses the file at `path`; an InputError when it cannot be read.
CsvTable ReadCsv(const std::string& path);

// Reads the file at `path` a piece at a time and hands each record after the header to
// `each` as the one row of `record` (its header, file and line set), so that a file of
// millions of records is never held whole. Returns the header as a table without rows.
CsvTable ReadCsvEach(const std::string& path, const std::function<void(CsvTable& record)>& each);

// A field as a number, with the row's line and the column's name in the message when it is
// not one. The optional forms take an empty field for none.
long IntField(const CsvTable& t, std::size_t row, std::size_t column);
std::optional<long> OptionalIntField(const CsvTable& t, std::size_t row, std::size_t column);
double RealField(const CsvTable& t, std::size_t row, std::size_t column);
std::optional<double> OptionalRealField(const CsvTable& t, std::size_t row, std::size_t column);

}  // namespace mcexam::report
