// The class roster: a CSV file (RFC 4180: fields in double quotes may hold commas, quotes
// doubled and line ends) whose first record is a header and whose records hold a student
// number and a name, in that order; further fields are ignored. It gives the name of a sheet
// whose name grid was left empty, and tells which student numbers are not on it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mcexam::scan {

class Roster {
 public:
  // The roster in `text` (the file `name`, for messages); none, with a message naming the
  // file and line in `error`, when it is not a roster.
  static std::optional<Roster> Parse(std::string_view text, const std::string& name,
                                     std::string& error);

  // The name (as the sheet's name field holds it: upper case, at most 14 characters of
  // A-Z, blank and . , ' -) of the student whose number is `number` as read from a sheet
  // (its blank columns left out); none when the number is not on the roster.
  std::optional<std::string> NameOf(std::string_view number) const;
  std::size_t size() const { return names_.size(); }

 private:
  std::map<std::string, std::string> names_;  // by number without blanks and leading zeros
};

// A student number as the roster compares it: blanks left out, leading zeros dropped.
std::string RosterKey(std::string_view number);

}  // namespace mcexam::scan
