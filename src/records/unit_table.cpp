// The unit table: connects unit numbers to the keyboard, the screen and files, reads and
// writes whole records on them, and ends the run with the record layer's messages.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "records/records_internal.h"

namespace mcexam {

EnvLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

Records::Records(std::istream& keyboard, std::ostream& screen, std::filesystem::path dir,
                 EnvLookup env)
    : keyboard_(keyboard), screen_(screen), dir_(std::move(dir)), env_(std::move(env)) {}

Records::~Records() {
  for (auto& u : units_) {
    if (!u) continue;
    if (u->out) {
      if (!u->obuf.empty()) std::fwrite(u->obuf.data(), 1, u->obuf.size(), u->out);
      std::fclose(u->out);
    }
    if (u->in) std::fclose(u->in);
    u.reset();
  }
  screen_.flush();
}

std::filesystem::path Records::path_of(std::string_view name) const {
  std::filesystem::path p{std::string(TrimRight(name))};
  if (p.is_absolute()) return p;
  return dir_ / p;
}

bool Records::open(int unit, std::string_view name, OpenStatus status, bool blank_zero) {
  if (!valid_unit(unit) || unit == kKeyboard || unit == kScreen)
    throw std::logic_error("open on a reserved unit");
  if (units_[unit]) close(unit);
  std::string_view trimmed = TrimRight(name);
  if (trimmed.empty()) return false;
  std::filesystem::path p = path_of(trimmed);
  std::error_code ec;
  auto st = std::filesystem::status(p, ec);
  bool exists = !ec && std::filesystem::exists(st);
  if (exists && std::filesystem::is_directory(st)) return false;
  // A file is connected to one unit at a time: on a second unit the two would write over
  // each other (a listing given the question bank's name would destroy the bank).
  if (exists) {
    for (const auto& other : units_) {
      if (other && std::filesystem::equivalent(other->path, p, ec) && !ec) return false;
    }
  }
  if (status == OpenStatus::Old) {
    if (!exists) return false;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
  } else {
    // Unknown and Append open a file to be written: an existing one must allow that.
    std::FILE* f = std::fopen(p.c_str(), exists ? "r+b" : "ab");
    if (!f) return false;
    std::fclose(f);
  }
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->name = std::string(trimmed);
  u->path = p;
  u->blank_zero = blank_zero;
  u->append = status == OpenStatus::Append;
  units_[unit] = std::move(u);
  return true;
}

void Records::flush(Unit& u) {
  if (!u.out || u.obuf.empty()) return;
  std::size_t want = u.obuf.size();
  std::size_t n = std::fwrite(u.obuf.data(), 1, want, u.out);
  u.obuf.clear();
  if (n != want) {
    std::clearerr(u.out);
    cannot_write(u);
  }
}

void Records::finish(Unit& u) {
  if (u.in) {
    std::fclose(u.in);
    u.in = nullptr;
  }
  if (u.out) {
    flush(u);
    bool bad = std::fclose(u.out) != 0;
    u.out = nullptr;
    if (bad) cannot_write(u);
  }
}

void Records::close(int unit) {
  if (!is_open(unit)) return;
  std::unique_ptr<Unit> u = std::move(units_[unit]);
  finish(*u);
}

void Records::rewind(int unit) {
  if (!is_open(unit)) return;
  Unit& u = *units_[unit];
  finish(u);
  u.mode = Unit::Mode::Idle;
  u.append = false;
  u.ibuf.clear();
  u.ipos = 0;
  u.in_end = false;
  u.rpos = 0;
  u.lines = 0;
}

void Records::close_all() {
  screen_.flush();
  for (int k = 0; k < kUnits; ++k) close(k);
  screen_.flush();
}

bool Records::is_open(int unit) const { return valid_unit(unit) && units_[unit] != nullptr; }

std::string Records::file_name(int unit) const {
  return is_open(unit) ? units_[unit]->name : std::string();
}

int Records::line_number(int unit) const {
  if (unit == kKeyboard) return keyboard_lines_;
  if (unit == kScreen) return screen_lines_;
  return is_open(unit) ? units_[unit]->lines : 0;
}

Records::Unit& Records::unit_for_io(int unit) {
  if (!valid_unit(unit)) throw std::logic_error("unit number out of range");
  if (!units_[unit]) {
    // A unit used without being opened: the environment variable named by the unit
    // number gives the file, otherwise FOR followed by the number in three digits.
    char def[16];
    std::snprintf(def, sizeof def, "FOR%03d", unit);
    std::string name = def;
    if (env_) {
      if (auto v = env_(std::to_string(unit)); v && !TrimRight(*v).empty()) name = *v;
    }
    if (!open(unit, name, OpenStatus::Unknown, false))
      fail(" CANNOT OPEN FILE " + name + " FOR UNIT " + std::to_string(unit));
  }
  return *units_[unit];
}

std::string Records::describe(int unit) const {
  if (unit == kKeyboard) return "THE KEYBOARD";
  return "UNIT " + std::to_string(unit) + ", FILE " + file_name(unit);
}

void Records::start_writing(Unit& u) {
  if (u.mode != Unit::Mode::Writing) {
    // A sequential file is written from where reading stopped (its beginning unless it
    // was read, its end when opened for appending) and ends after the last record written.
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(u.path, ec);
    if (ec) size = 0;
    std::uintmax_t at = u.mode == Unit::Mode::Reading ? u.rpos : (u.append ? size : 0);
    if (at > size) at = size;
    if (at != size) {
      std::filesystem::resize_file(u.path, at, ec);
      if (ec) cannot_write(u);
    }
    if (u.in) {
      std::fclose(u.in);
      u.in = nullptr;
    }
    u.ibuf.clear();
    u.out = std::fopen(u.path.c_str(), "ab");
    if (!u.out) cannot_write(u);
    u.mode = Unit::Mode::Writing;
  }
}

void Records::end_buffered_record(Unit& u) {
  u.obuf.append("\r\n", 2);
  ++u.lines;
  if (u.obuf.size() >= (1u << 16)) flush(u);
}

void Records::emit(Unit& u, std::string_view record) {
  start_writing(u);
  u.obuf.append(record);
  end_buffered_record(u);
}

bool Records::next_record(Unit& u, std::string_view& record) {
  // Longer lines are cut: no layout reads that far, and a stray file of one huge line must
  // not take the memory.
  constexpr std::size_t kMaxRecord = 1 << 16;
  if (u.mode == Unit::Mode::Writing) return false;
  if (u.mode == Unit::Mode::Idle) {
    u.in = std::fopen(u.path.c_str(), "rb");
    u.in_end = u.in == nullptr;
    u.ibuf.clear();
    u.ipos = 0;
    u.rpos = 0;
    u.mode = Unit::Mode::Reading;
    if (u.append && u.in) {
      // Positioned after the last record: nothing to read.
      std::fclose(u.in);
      u.in = nullptr;
      u.in_end = true;
      std::error_code ec;
      u.rpos = std::filesystem::file_size(u.path, ec);
      if (ec) u.rpos = 0;
    }
  }
  auto refill = [&u]() {
    if (u.in_end) return false;
    if (u.ipos > 0) {
      u.ibuf.erase(0, u.ipos);
      u.ipos = 0;
    }
    char buf[1 << 15];
    std::size_t n = std::fread(buf, 1, sizeof buf, u.in);
    if (n == 0) {
      u.in_end = true;
      return false;
    }
    // A control-Z marks the end of the file.
    std::string_view got(buf, n);
    if (std::size_t z = got.find('\x1a'); z != std::string_view::npos) {
      got = got.substr(0, z);
      u.in_end = true;
    }
    u.ibuf.append(got);
    return true;
  };
  u.record.clear();
  bool any = false;
  for (;;) {
    std::size_t nl = u.ibuf.find('\n', u.ipos);
    std::size_t end = nl == std::string::npos ? u.ibuf.size() : nl;
    if (end > u.ipos) {
      any = true;
      std::size_t room = kMaxRecord - std::min(kMaxRecord, u.record.size());
      u.record.append(u.ibuf, u.ipos, std::min(room, end - u.ipos));
    }
    u.rpos += end - u.ipos;
    u.ipos = end;
    if (nl != std::string::npos) {
      ++u.ipos;
      ++u.rpos;
      any = true;
      break;
    }
    if (!refill()) break;
  }
  if (!any) return false;
  if (!u.record.empty() && u.record.back() == '\r') u.record.pop_back();
  record = u.record;
  ++u.lines;
  return true;
}

void Records::write_record(int unit, std::string_view text) {
  if (unit == kScreen) {
    screen_.write(text.data(), static_cast<std::streamsize>(text.size()));
    screen_.write("\r\n", 2);
    ++screen_lines_;
    if (!screen_) {
      screen_.clear();
      throw RunEnded{exit_status::kRecordError};
    }
    return;
  }
  if (unit == kKeyboard) throw std::logic_error("write on the keyboard");
  emit(unit_for_io(unit), text);
}

bool Records::next_keyboard(std::string_view& record) {
  screen_.flush();
  if (keyboard_ended_) return false;
  if (!std::getline(keyboard_, keyboard_line_)) {
    keyboard_ended_ = true;
    return false;
  }
  if (!keyboard_line_.empty() && keyboard_line_.back() == '\r') keyboard_line_.pop_back();
  // A control-Z ends the input, as on a file.
  if (std::size_t z = keyboard_line_.find('\x1a'); z != std::string::npos) {
    keyboard_ended_ = true;
    if (z == 0) return false;
    keyboard_line_.resize(z);
  }
  ++keyboard_lines_;
  record = keyboard_line_;
  return true;
}

void Records::clear_keyboard_end() {
  keyboard_ended_ = false;
  keyboard_.clear();
}

void Records::check_read(int unit, ReadStatus st) {
  if (st == ReadStatus::Ok) return;
  int line = line_number(unit);
  if (st == ReadStatus::End) {
    fail(" END OF FILE ON " + describe(unit) + ", AFTER LINE " + std::to_string(line));
  }
  fail_at_line(unit, "UNREADABLE FIELD '" + last_error_field_ + "'");
}

void Records::fail_at_line(int unit, std::string_view what) {
  fail(" " + std::string(what) + " ON " + describe(unit) + ", LINE " +
       std::to_string(line_number(unit)));
}

void Records::cannot_write(const Unit& u) {
  fail(" CANNOT WRITE FILE " + u.name + " ON UNIT " + std::to_string(u.number));
}

void Records::fail(std::string_view message) {
  write_free(kScreen, message);
  throw RunEnded{exit_status::kRecordError};
}

void Records::end_run(int status) { throw RunEnded{status}; }

}  // namespace mcexam
