// The unit table: connects unit numbers to the keyboard, the screen and files, reads and
// writes whole records on them, and ends the run with the record layer's messages.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A run that ends without close_all (a test that stops half-way, an exception escaping)
// commits nothing: each unit's replacement is dropped with it.
Records::~Records() {
  for (auto& u : units_) {
    if (!u) continue;
    if (u->in >= 0) ::close(u->in);
    u.reset();
  }
  screen_.flush();
}

std::filesystem::path Records::path_of(std::string_view name) const {
  std::filesystem::path p{std::string(TrimRight(name))};
  if (p.is_absolute()) return p;
  return dir_ / p;
}

void Records::refuse_name(std::string_view name, std::string_view why) {
  std::string shown(TrimRight(name));
  for (char& c : shown)
    if (!IsPrintableName(std::string_view(&c, 1))) c = '?';
  write_free(kScreen, " FILE ", shown, why);
}

// An existing file that may be written (opened without creating or emptying it), or a name
// not yet taken in a directory that exists.
bool Records::usable_for_writing(const std::filesystem::path& p) {
  FileKind kind = KindOfFile(p);
  if (kind == FileKind::Missing) {
    std::filesystem::path dir = p.parent_path();
    if (dir.empty()) dir = ".";
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
  }
  if (kind != FileKind::Regular && kind != FileKind::CharDevice) return false;
  int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool Records::open(int unit, std::string_view name, OpenStatus status, bool blank_zero) {
  if (!valid_unit(unit) || unit == kKeyboard || unit == kScreen)
    throw std::logic_error("open on a reserved unit");
  if (units_[unit]) close(unit);
  std::string_view trimmed = TrimRight(name);
  if (trimmed.empty()) return false;
  // A NUL would cut the name short for the system, and the run would write another file.
  if (!IsPrintableName(trimmed)) {
    refuse_name(trimmed, " HOLDS A CONTROL CHARACTER: NO FILE IS OPENED UNDER THAT NAME");
    return false;
  }
  std::filesystem::path p = path_of(trimmed);
  const FileKind kind = KindOfFile(p);
  if (kind == FileKind::Directory) return false;
  // A FIFO would block the run in the open or the read; a device such as /dev/zero never
  // ends. Neither is read, and nothing but a device is written in place.
  const bool device_ok = status != OpenStatus::Old && kind == FileKind::CharDevice;
  if (kind == FileKind::Other || (kind == FileKind::CharDevice && !device_ok)) {
    refuse_name(trimmed, " IS NOT A REGULAR FILE");
    return false;
  }
  std::error_code ec;
  // A file is connected to one unit at a time: on a second unit the two would write over
  // each other (a listing given the question bank's name would destroy the bank).
  if (kind != FileKind::Missing) {
    for (const auto& other : units_) {
      if (other && std::filesystem::equivalent(other->path, p, ec) && !ec) return false;
    }
  }
  if (status == OpenStatus::Old) {
    if (kind == FileKind::Missing) return false;
    FileKind seen;
    int fd = OpenRegularForReading(p, seen);
    if (fd < 0) {
      if (seen != FileKind::Missing && seen != FileKind::Regular)
        refuse_name(trimmed, " IS NOT A REGULAR FILE");
      return false;
    }
    ::close(fd);
  } else if (!usable_for_writing(p)) {
    // Unknown and Append open a file to be written: an existing one must allow that.
    return false;
  }
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->name = std::string(trimmed);
  u->path = p;
  u->blank_zero = blank_zero;
  u->append = status == OpenStatus::Append;
  u->to_write = status != OpenStatus::Old;
  u->durable = !unsynced_[static_cast<std::size_t>(unit)];
  units_[unit] = std::move(u);
  return true;
}

void Records::set_unsynced(std::initializer_list<int> units) {
  for (int unit : units)
    if (valid_unit(unit)) unsynced_[static_cast<std::size_t>(unit)] = true;
}

bool Records::lock_directory() {
  lock_ = std::make_unique<DirectoryLock>();
  const std::filesystem::path p = dir_ / std::string(kLockFile);
  switch (lock_->take(p)) {
    case DirectoryLock::Result::Taken:
      return true;
    case DirectoryLock::Result::Busy:
      write_free(kScreen, " ANOTHER RUN IS USING THIS DIRECTORY");
      write_free(kScreen, " IT HOLDS THE LOCK FILE ", p.string());
      return false;
    case DirectoryLock::Result::Failed:
      break;
  }
  write_free(kScreen, " CANNOT LOCK THE DIRECTORY WITH THE FILE ", p.string());
  write_free(kScreen, " ", lock_->error());
  return false;
}

void Records::flush(Unit& u) {
  if (u.obuf.empty() || u.append) return;
  if (!u.out.write(u.obuf.view())) {
    u.obuf.clear();
    cannot_write(u, u.out.error());
  }
  u.written += u.obuf.size();
  u.obuf.clear();
}

// A full buffer goes out up to the last multiple of kWriteChunk in the file, so that every
// write but the last covers whole chunks: the file system keeps such a file in large pieces
// of memory, which cost less to fill and, when the file is replaced, to give back.
void Records::flush_chunks(Unit& u) {
  const std::uintmax_t end = u.written + u.obuf.size();
  const std::size_t n = static_cast<std::size_t>(end - end % kWriteChunk - u.written);
  if (n == 0) return;
  if (!u.out.write(u.obuf.view().substr(0, n))) {
    u.obuf.clear();
    cannot_write(u, u.out.error());
  }
  u.written += n;
  u.obuf.drop_front(n);
}

// The file of a unit that is done with: what was written becomes the file, whole.
void Records::commit(Unit& u) {
  if (u.in >= 0) {
    ::close(u.in);
    u.in = -1;
  }
  if (u.append) {
    if (!u.obuf.empty())
      appends_.push_back({u.number, u.name, u.path, u.obuf.take(), u.durable});
    u.obuf.clear();
  } else if (u.out.active()) {
    flush(u);
    if (!u.out.commit(u.durable)) cannot_write(u, u.out.error());
    return;
  }
  // A file opened to be written and never written exists afterwards, as it was or empty.
  if (u.to_write && KindOfFile(u.path) == FileKind::Missing) {
    std::string error;
    if (!CreateIfMissing(u.path, error)) cannot_write(u, error);
  }
}

void Records::close(int unit) {
  if (!is_open(unit)) return;
  std::unique_ptr<Unit> u = std::move(units_[unit]);
  commit(*u);
}

void Records::rewind(int unit) {
  if (!is_open(unit)) return;
  Unit& u = *units_[unit];
  if (u.in >= 0) {
    ::close(u.in);
    u.in = -1;
  }
  // What was written stays pending: a write after the rewind starts the file again from
  // its beginning, a read first makes it the file.
  flush(u);
  u.mode = Unit::Mode::Idle;
  if (u.append) {
    u.obuf.clear();
    u.append = false;
  }
  u.ibuf.clear();
  u.ipos = 0;
  u.in_end = false;
  u.rpos = 0;
  u.lines = 0;
}

void Records::close_all() {
  screen_.flush();
  if (write_failed_) {
    abandon_all();
  } else {
    try {
      // The files synced to the disk go first: replacing a large unsynced file (the
      // listing) makes the file system start writing it out, and a sync after that would
      // wait for all of it.
      for (bool durable : {true, false})
        for (int k = 0; k < kUnits; ++k)
          if (is_open(k) && units_[k]->durable == durable) close(k);
      // Every other file of the run is complete: the appended entries go last, each in one
      // write, so a file appended to holds its old content or the whole new entry.
      for (PendingAppend& a : appends_) {
        std::string error;
        if (!AppendWhole(a.path, a.bytes, a.durable, error)) {
          write_failed_ = true;
          write_free(kScreen, " CANNOT WRITE FILE " + a.name + " ON UNIT " + std::to_string(a.unit));
          write_free(kScreen, " ", error);
          throw RunEnded{exit_status::kRecordError};
        }
      }
      appends_.clear();
    } catch (...) {
      abandon_all();
      throw;
    }
  }
  screen_.flush();
  if (!screen_) {
    screen_.clear();
    throw RunEnded{exit_status::kRecordError};
  }
}

void Records::abandon_all() {
  for (auto& u : units_) {
    if (!u) continue;
    if (u->in >= 0) ::close(u->in);
    u->out.abandon();
    u.reset();
  }
  appends_.clear();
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
  if (valid_unit(unit) && units_[unit]) [[likely]]
    return *units_[unit];
  return open_by_default(unit);
}

Records::Unit& Records::open_by_default(int unit) {
  if (!valid_unit(unit)) throw std::logic_error("unit number out of range");
  // A unit used without being opened: the environment variable named by the unit number
  // gives the file, otherwise FOR followed by the number in three digits.
  char def[16];
  std::snprintf(def, sizeof def, "FOR%03d", unit);
  std::string name = def;
  if (env_) {
    if (auto v = env_(std::to_string(unit)); v && !TrimRight(*v).empty()) name = *v;
  }
  if (!open(unit, name, OpenStatus::Unknown, false)) {
    // The run cannot write what it has to: nothing of it is committed.
    write_failed_ = true;
    fail(" CANNOT OPEN FILE " + name + " FOR UNIT " + std::to_string(unit));
  }
  return *units_[unit];
}

std::string Records::describe(int unit) const {
  if (unit == kKeyboard) return "THE KEYBOARD";
  return "UNIT " + std::to_string(unit) + ", FILE " + file_name(unit);
}

void Records::start_writing(Unit& u) {
  // A sequential file is written from where reading stopped (its beginning unless it was
  // read) and ends after the last record written; a file opened for appending keeps its
  // records for one write at the end of the run.
  const std::uintmax_t at = u.mode == Unit::Mode::Reading ? u.rpos : 0;
  if (u.in >= 0) {
    ::close(u.in);
    u.in = -1;
  }
  u.ibuf.clear();
  u.mode = Unit::Mode::Writing;
  if (u.append) return;
  // Room for a chunk and the records that fill it past its end, once for the run.
  u.obuf.reserve(kWriteChunk + kWriteChunk / 8);
  const bool again = u.out.active();
  bool ok = again ? u.out.restart() : u.out.begin(u.path, at);
  u.written = again ? 0 : at;
  if (!ok) cannot_write(u, u.out.error());
}

void Records::end_buffered_record(Unit& u) {
  u.obuf.append("\r\n");
  ++u.lines;
  if (u.obuf.size() >= kWriteChunk && !u.append) flush_chunks(u);
}

void Records::emit(Unit& u, std::string_view record) {
  if (u.mode != Unit::Mode::Writing) start_writing(u);
  const std::size_t n = record.size();
  char* to = u.obuf.extend(n + 2);
  if (n > 0) std::memcpy(to, record.data(), n);
  to[n] = '\r';
  to[n + 1] = '\n';
  ++u.lines;
  if (u.obuf.size() >= kWriteChunk && !u.append) flush_chunks(u);
}

void Records::open_for_reading(Unit& u) {
  // What a rewound unit had written becomes the file before it is read back.
  if (u.out.active()) {
    if (!u.out.commit(u.durable)) cannot_write(u, u.out.error());
  }
  u.ibuf.clear();
  u.ipos = 0;
  u.rpos = 0;
  u.mode = Unit::Mode::Reading;
  u.in_end = true;
  if (u.append) {
    // Positioned after the last record: nothing to read.
    std::error_code ec;
    u.rpos = std::filesystem::file_size(u.path, ec);
    if (ec) u.rpos = 0;
    return;
  }
  FileKind kind;
  u.in = OpenRegularForReading(u.path, kind);
  if (u.in >= 0) {
    u.in_end = false;
  } else if (kind != FileKind::Missing) {
    refuse_name(u.name, " IS NOT A REGULAR FILE");
    fail(" CANNOT READ FILE " + u.name + " ON UNIT " + std::to_string(u.number));
  }
}

bool Records::next_record(Unit& u, std::string_view& record) {
  // Longer lines are cut: no layout reads that far, and a stray file of one huge line must
  // not take the memory.
  constexpr std::size_t kMaxRecord = 1 << 16;
  if (u.mode == Unit::Mode::Writing) return false;
  if (u.mode == Unit::Mode::Idle) open_for_reading(u);
  auto refill = [this, &u]() {
    if (u.in_end) return false;
    if (u.ipos > 0) {
      u.ibuf.erase(0, u.ipos);
      u.ipos = 0;
    }
    char buf[1 << 15];
    long got_bytes = ReadSome(u.in, buf, sizeof buf);
    if (got_bytes < 0) {
      const std::string reason = SystemReason(errno);
      fail_at_line(u.number, "CANNOT READ (" + reason + ")");
    }
    if (got_bytes == 0) {
      u.in_end = true;
      return false;
    }
    const std::size_t n = static_cast<std::size_t>(got_bytes);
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
      // The screen cannot be written: the run stops, and what it was writing is dropped.
      screen_.clear();
      write_failed_ = true;
      throw RunEnded{exit_status::kRecordError};
    }
    return;
  }
  if (unit == kKeyboard) throw std::logic_error("write on the keyboard");
  emit(unit_for_io(unit), text);
}

void Records::write_pieces(int unit, std::string_view text, std::span<const Piece> records,
                           std::size_t bytes) {
  if (unit == kScreen || unit == kKeyboard) {
    for (const Piece& r : records) write_record(unit, text.substr(r.at, r.size));
    return;
  }
  Unit& u = unit_for_io(unit);
  if (u.mode != Unit::Mode::Writing) start_writing(u);
  char* to = u.obuf.extend(bytes);
  for (const Piece& r : records) {
    std::memcpy(to, text.data() + r.at, r.size);
    to += r.size;
    *to++ = '\r';
    *to++ = '\n';
  }
  u.lines += static_cast<int>(records.size());
  if (u.obuf.size() >= kWriteChunk && !u.append) flush_chunks(u);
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

void Records::cannot_write(const Unit& u, std::string_view reason) {
  // Nothing of this run is committed now: every file it was writing keeps its old content.
  write_failed_ = true;
  write_free(kScreen, " CANNOT WRITE FILE " + u.name + " ON UNIT " + std::to_string(u.number));
  if (!reason.empty()) write_free(kScreen, " ", reason);
  throw RunEnded{exit_status::kRecordError};
}

void Records::fail(std::string_view message) {
  write_free(kScreen, message);
  throw RunEnded{exit_status::kRecordError};
}

void Records::end_run(int status) { throw RunEnded{status}; }

}  // namespace mcexam
