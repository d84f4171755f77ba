// Reading the roster's CSV records and matching student numbers.
#include "scan/roster.h"

#include <vector>

namespace mcexam::scan {

namespace {

// Splits the next record off `text` from `at`; false with a message when a quoted field is
// not closed. Line ends are CR LF or LF.
bool NextRecord(std::string_view text, std::size_t& at, int& line, std::vector<std::string>& fields,
                std::string& error) {
  // A record starts with one empty field, so a blank line gives one field and "7," gives two, the
  // second empty.
  fields.assign(1, std::string());
  bool quoted = false, was_quoted = false;
  const int first_line = line;
  while (at < text.size()) {
    char c = text[at++];
    if (quoted) {
      if (c == '"') {
        // Inside quotes a doubled quote stands for one: "a""b" in the file gives a"b in the field.
        // A single quote closes the field.
        if (at < text.size() && text[at] == '"') {
          fields.back() += '"';
          ++at;
        } else {
          quoted = false;
        }
      } else {
        // A line end inside quotes belongs to the field but still counts, so that later messages
        // name the right line.
        if (c == '\n') ++line;
        fields.back() += c;
      }
      continue;
    }
    // A quote opens a field only at its start. After "" the field is still empty, and was_quoted
    // keeps a further quote from opening it again.
    if (c == '"' && fields.back().empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
      was_quoted = false;
    } else if (c == '\n') {
      ++line;
      // The CR of a CR LF has already been added to an unquoted field and is taken off here. In a
      // quoted field a final CR was inside the quotes, so it is content and stays.
      if (!fields.back().empty() && fields.back().back() == '\r' && !was_quoted)
        fields.back().pop_back();
      return true;
    } else if (c == '\r' && was_quoted) {
      // the CR of a CR LF after a closing quote
    } else {
      fields.back() += c;
    }
  }
  if (quoted) {
    // Names the line where the record began; by now the open quote may have carried `line` to the
    // end of the text.
    error = "LINE " + std::to_string(first_line) + ": A QUOTED FIELD IS NOT CLOSED";
    return false;
  }
  // The last record may end without an LF, so its CR is dropped here in the same way.
  if (!fields.back().empty() && fields.back().back() == '\r' && !was_quoted)
    fields.back().pop_back();
  return true;
}

std::string Trim(std::string s) {
  std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The name as the sheet's name field holds it.
std::string SheetName(std::string_view name) {
  // Bytes outside the kept set are dropped, not replaced, and runs of blanks become one: "Renée
  // Lee" gives "RENE LEE". The limit of 14 counts kept characters, and a blank left at the end is
  // removed afterwards.
  std::string out;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool keep = (c >= 'A' && c <= 'Z') || c == ' ' || c == '.' || c == ',' || c == '\'' || c == '-';
    if (keep && !(c == ' ' && (out.empty() || out.back() == ' '))) out += c;
    if (out.size() == 14) break;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string RosterKey(std::string_view number) {
  std::string key;
  for (char c : number)
    if (c != ' ' && c != '\t') key += c;
  std::size_t nonzero = key.find_first_not_of('0');
  // Zeros alone keep one digit, so "000" gives "0", while a number with no characters stays empty
  // and cannot match student 0.
  if (nonzero == std::string::npos) return key.empty() ? key : "0";
  return key.substr(nonzero);
}

std::optional<Roster> Roster::Parse(std::string_view text, const std::string& name,
                                    std::string& error) {
  Roster r;
  std::size_t at = 0;
  int line = 1;
  if (text.starts_with("\xEF\xBB\xBF")) at = 3;  // a byte-order mark, as spreadsheets write
  std::vector<std::string> fields;
  std::map<std::string, int> where;
  bool header = true;
  while (at < text.size()) {
    // Taken before the read, since a record with quoted line ends moves `line` past its own start.
    const int record_line = line;
    if (!NextRecord(text, at, line, fields, error)) {
      error = name + " " + error;
      return std::nullopt;
    }
    if (header) {
      header = false;
      continue;
    }
    if (fields.size() == 1 && Trim(fields[0]).empty()) continue;  // an empty line
    if (fields.size() < 2) {
      error = name + " LINE " + std::to_string(record_line) +
              ": A STUDENT NUMBER AND A NAME ARE EXPECTED, SEPARATED BY A COMMA";
      return std::nullopt;
    }
    std::string number = Trim(fields[0]);
    bool digits = !number.empty();
    for (char c : number) digits = digits && c >= '0' && c <= '9';
    if (!digits || number.size() > 9) {
      error = name + " LINE " + std::to_string(record_line) + ": \"" + number +
              "\" IS NOT A STUDENT NUMBER OF AT MOST 9 DIGITS";
      return std::nullopt;
    }
    std::string key = RosterKey(number);
    // Duplicates are found by key, not by spelling: "007" and "7" are the same student. A failed
    // emplace leaves the first record's line in place for the message.
    auto [it, added] = where.emplace(key, record_line);
    if (!added) {
      error = name + " LINE " + std::to_string(record_line) + ": STUDENT NUMBER " + number +
              " IS ON LINE " + std::to_string(it->second) + " TOO";
      return std::nullopt;
    }
    r.names_[key] = SheetName(Trim(fields[1]));
  }
  // Still true only when no record was read at all, as with a text that is empty or holds just the
  // byte-order mark. A header with no students passes.
  if (header) {
    error = name + " IS EMPTY: A HEADER LINE AND ONE LINE PER STUDENT ARE EXPECTED";
    return std::nullopt;
  }
  return r;
}

std::optional<std::string> Roster::NameOf(std::string_view number) const {
  auto it = names_.find(RosterKey(number));
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

}  // namespace mcexam::scan
