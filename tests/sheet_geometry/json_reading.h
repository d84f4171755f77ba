// A small JSON reader for tests: enough to parse the sheet geometry file back and look at it.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mcexam::testing {

// Parses JSON text into a tree of values that a test can index and compare. The reader descends
// recursively: Value picks a branch from the next character and calls itself for array items and
// object members, while Document demands that nothing but whitespace follows the outermost value.
// The methods share one cursor, which moves forward through the text, and Fail reports its offset
// when it throws. Each value owns its strings and children, so a finished tree does not depend on
// the reader.
struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's value; a number's text as written
  std::vector<Json> items;
  std::map<std::string, Json> members;
  // Needed because std::map iterates in sorted key order and so loses the order of the text.
  std::vector<std::string> order;  // the members' keys in the order written

  // Both lookups use at(), so a missing index or key throws std::out_of_range instead of yielding
  // an empty value.
  const Json& operator[](std::size_t i) const { return items.at(i); }
  const Json& operator[](const std::string& key) const { return members.at(key); }
  std::size_t size() const { return kind == kArray ? items.size() : members.size(); }
};

class JsonReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit JsonReader(std::string_view text) : s_(text) {}

  // The document's one value; throws std::runtime_error on anything but well-formed JSON.
  Json Document() {
    Json v = Value();
    Space();
    if (p_ != s_.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(p_));
  }
  void Space() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t'))
      ++p_;
  }
  // Leading whitespace is consumed even when the answer is false; the character itself is consumed
  // only on a match.
  bool Eat(char c) {
    Space();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail(std::string("expected '") + c + "'");
  }
  bool Word(std::string_view w) {
    if (s_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (p_ >= s_.size()) Fail("unended string");
      char c = s_[p_++];
      if (c == '"') return out;
      // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative and
      // be taken for a control character.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= s_.size()) Fail("unended escape");
      char e = s_[p_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (p_ + 4 > s_.size()) Fail("short \\u escape");
          unsigned code =
              static_cast<unsigned>(std::stoul(std::string(s_.substr(p_, 4)), nullptr, 16));
          p_ += 4;
          if (code >= 0x80) Fail("non-ASCII \\u escape");
          out += static_cast<char>(code);
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }
  Json Value() {
    Space();
    if (p_ >= s_.size()) Fail("missing value");
    Json v;
    char c = s_[p_];
    if (c == '{') {
      v.kind = Json::kObject;
      ++p_;
      if (Eat('}')) return v;
      do {
        Space();
        std::string key = String();
        Expect(':');
        // Checked before the insert because emplace would silently keep the first value while
        // order listed the key twice.
        if (v.members.count(key)) Fail("duplicate key " + key);
        v.order.push_back(key);
        v.members.emplace(key, Value());
      } while (Eat(','));
      Expect('}');
    } else if (c == '[') {
      v.kind = Json::kArray;
      ++p_;
      if (Eat(']')) return v;
      do v.items.push_back(Value());
      while (Eat(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = Json::kString;
      v.text = String();
    } else if (Word("null")) {
      v.kind = Json::kNull;
    } else if (Word("true")) {
      v.kind = Json::kBool;
      v.boolean = true;
    } else if (Word("false")) {
      v.kind = Json::kBool;
    } else {
      // Takes the whole run of number characters and leaves the judgement to strtod, which must
      // use all of it: "1-2" is scanned whole, strtod stops after the 1, and the reader fails.
      std::size_t start = p_;
      if (s_[p_] == '-') ++p_;
      while (p_ < s_.size() &&
             std::string_view("0123456789.eE+-").find(s_[p_]) != std::string_view::npos)
        ++p_;
      if (p_ == start) Fail("unexpected character");
      v.kind = Json::kNumber;
      v.text = std::string(s_.substr(start, p_ - start));
      char* end = nullptr;
      v.number = std::strtod(v.text.c_str(), &end);
      if (end != v.text.c_str() + v.text.size()) Fail("bad number " + v.text);
    }
    return v;
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

inline Json ParseJson(std::string_view text) { return JsonReader(text).Document(); }

}  // namespace mcexam::testing
