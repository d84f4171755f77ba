// The record layer: every file, listing and console line of the program goes through it.
// Records are stated as layouts such as "(' TYPE ',I3)"; the layer parses each layout once
// and turns items into fixed columns and back, on units addressed by number.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "records/fixed_text.h"
#include "records/one_based.h"
#include "records/record_buffer.h"
#include "records/record_items.h"

namespace mcexam {

// Thrown to end the run from anywhere below main; main closes the files and exits with
// `status`. Tests catch it and look at what was written.
struct RunEnded {
  int status;
};

namespace exit_status {
inline constexpr int kOk = 0;              // the run did its job (or the user stopped it)
inline constexpr int kFailed = 1;          // bad input reported by the program's own messages
inline constexpr int kRecordError = 2;     // end of file, unreadable field or I/O failure
inline constexpr int kInternalError = 70;  // a fault of the program itself
}  // namespace exit_status

enum class OpenStatus { Old, Unknown, Append };
enum class ReadStatus { Ok, End, Error };

inline constexpr int kKeyboard = 5;
inline constexpr int kScreen = 6;

// A parsed layout; obtained from layout() and kept for the life of the program.
class Layout;
const Layout& layout(std::string_view text);

// Free-form text of one item, as a free-form record shows it (used by the layer itself and
// by tests): integers right-justified in 12 columns, reals in 16 with 7 significant digits.
std::string FreeFormInt(std::int64_t v);
std::string FreeFormReal(float v);

// Fixed-column text of one field, as the I and F descriptors write it.
std::string FormatI(std::int64_t v, int w);
std::string FormatF(double v, int w, int d);

// The records a formatted write of the items gives, built in memory and written nowhere:
// each is appended to `text` and its end pushed on `ends`.
void FormatItems(const Layout& lay, std::span<const OutItem> items, std::string& text,
                 std::vector<std::size_t>& ends);
template <class... A>
void FormatRecords(std::string& text, std::vector<std::size_t>& ends, const Layout& lay,
                   const A&... items) {
  if constexpr (sizeof...(A) == 0) {
    FormatItems(lay, {}, text, ends);
  } else {
    const OutItem list[] = {OutItem(items)...};
    FormatItems(lay, list, text, ends);
  }
}

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
// The process environment.
EnvLookup ProcessEnvironment();

class DirectoryLock;

class Records {
 public:
  // Files named without a directory are looked up in `dir`; a unit used without being
  // opened takes its file name from `env` (variable named by the unit number) or FORnnn.
  Records(std::istream& keyboard, std::ostream& screen, std::filesystem::path dir = ".",
          EnvLookup env = ProcessEnvironment());
  ~Records();
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;

  // Connects `unit` to the file `name`. Old: the file must exist; Unknown: an existing file
  // is used or a new one created; Append: Unknown, positioned after the last record.
  // Unknown and Append need a file that can be written. A file already connected to
  // another unit is not connected again. With blank_zero, blanks inside numeric input
  // fields read as zeros. False on failure.
  // A name that is a FIFO, a device or a directory is not opened for reading: the screen
  // says so and the open fails, as for a missing file.
  bool open(int unit, std::string_view name, OpenStatus status, bool blank_zero);
  // Closes `unit`. A file written from its beginning takes its name over now, whole; the
  // records of a file opened for appending are added to it when the run ends (close_all).
  void close(int unit);
  void rewind(int unit);
  // The end of the run: every file written is committed (the old file replaced by the new
  // one, whole), then the records for appended files are added, each in one write. After a
  // failed write nothing more is committed: see abandon_all.
  void close_all();
  // The end of a run that failed: the files still being written are dropped and the old ones
  // stand; nothing is appended.
  void abandon_all();
  // Files on these units are not synced to the disk when they are committed (the large
  // listing and work files); all others are, before the run reports success.
  void set_unsynced(std::initializer_list<int> units);
  // One run per directory: takes the operating system's lock on the lock file in the
  // directory of the run, before any file of the run is opened. When another run holds it,
  // the screen says so and the result is false.
  bool lock_directory();
  bool is_open(int unit) const;
  // Name of the file connected to `unit` (for messages), empty when none.
  std::string file_name(int unit) const;
  std::filesystem::path path_of(std::string_view name) const;

  // Formatted write: one or more records from the items, as the layout says.
  template <class... A>
  void write(int unit, std::string_view lay, const A&... items) {
    write(unit, layout(lay), items...);
  }
  template <class... A>
  void write(int unit, const Layout& lay, const A&... items) {
    if constexpr (sizeof...(A) == 0) {
      write_items(unit, lay, {});
    } else {
      const OutItem list[] = {OutItem(items)...};
      write_items(unit, lay, list);
    }
  }

  // The same formatted write to each of `units` in turn, the records built once (a line
  // that goes to the listing and the grade file alike).
  template <class... A>
  void write_each(std::initializer_list<int> units, std::string_view lay, const A&... items) {
    write_each(units, layout(lay), items...);
  }
  template <class... A>
  void write_each(std::initializer_list<int> units, const Layout& lay, const A&... items) {
    if constexpr (sizeof...(A) == 0) {
      write_items_each(units, lay, {});
    } else {
      const OutItem list[] = {OutItem(items)...};
      write_items_each(units, lay, list);
    }
  }

  // Free-form write: the items one after another in one record (wrapped at column 132).
  template <class... A>
  void write_free(int unit, const A&... items) {
    if constexpr (sizeof...(A) == 0) {
      write_free_items(unit, {});
    } else {
      const OutItem list[] = {OutItem(items)...};
      write_free_items(unit, list);
    }
  }

  // Formatted read with end and error branches: returns End at end of file and Error for
  // a field that cannot be converted; the caller decides what follows.
  template <class... A>
  ReadStatus try_read(int unit, std::string_view lay, A&&... items) {
    return try_read(unit, layout(lay), std::forward<A>(items)...);
  }
  template <class... A>
  ReadStatus try_read(int unit, const Layout& lay, A&&... items) {
    InItem list[] = {InItem(items)...};
    return read_items(unit, lay, list);
  }
  // Formatted read without branches: end of file or a bad field ends the run with a
  // message naming the file and line.
  template <class... A>
  void read(int unit, std::string_view lay, A&&... items) {
    InItem list[] = {InItem(items)...};
    check_read(unit, read_items(unit, layout(lay), list));
  }

  // Free-form read: values separated by blanks, commas or line ends, as many lines as needed.
  template <class... A>
  ReadStatus try_read_free(int unit, A&&... items) {
    InItem list[] = {InItem(items)...};
    return read_free_items(unit, list);
  }
  template <class... A>
  void read_free(int unit, A&&... items) {
    InItem list[] = {InItem(items)...};
    check_read(unit, read_free_items(unit, list));
  }

  // One record exactly as given (no layout).
  void write_record(int unit, std::string_view text);
  // Records kept as pieces of one text (formatted once, written many times): each piece
  // one record, written one after another. `bytes` is what they take with their line ends,
  // the sum of their sizes plus two for each.
  struct Piece {
    std::uint32_t at;
    std::uint32_t size;
  };
  void write_pieces(int unit, std::string_view text, std::span<const Piece> records,
                    std::size_t bytes);

  // After a read that returned End or Error, ends the run with the record layer's message
  // for it, naming the unit, its file and the line; after Ok it does nothing. A caller that
  // takes the End branch itself passes the other results on, so that an unreadable field
  // still ends the run with the standard message.
  void check_read(int unit, ReadStatus st);

  // The lock file of a directory's runs.
  static constexpr std::string_view kLockFile = "MCEXAM.LCK";

  // Ends the run with a record-layer message on the screen.
  [[noreturn]] void fail(std::string_view message);
  // The same for a fault in the record just read on `unit`: " WHAT ON UNIT n, FILE name,
  // LINE k".
  [[noreturn]] void fail_at_line(int unit, std::string_view what);
  // Ends the run with the given exit status (files are closed by main).
  [[noreturn]] void end_run(int status);

  // After the keyboard reached its end, lets the next read try the keyboard again.
  void clear_keyboard_end();

  // Number of records read from or written to `unit` since it was connected or rewound.
  int line_number(int unit) const;

  // A statement whose items were gathered ahead into a list (one list reused for every
  // record of a file, or one built in a loop): write() and try_read() on those items.
  void write_list(int unit, const Layout& lay, std::span<const OutItem> items) {
    write_items(unit, lay, items);
  }
  ReadStatus try_read_list(int unit, const Layout& lay, std::span<InItem> items) {
    return read_items(unit, lay, items);
  }

 private:
  void write_items(int unit, const Layout& lay, std::span<const OutItem> items);
  void write_free_items(int unit, std::span<const OutItem> items);
  void write_items_each(std::span<const int> units, const Layout& lay,
                        std::span<const OutItem> items);
  ReadStatus read_items(int unit, const Layout& lay, std::span<InItem> items);
  ReadStatus read_free_items(int unit, std::span<InItem> items);

  struct Unit;
  static constexpr int kUnits = 100;  // unit numbers 0 to 99
  static constexpr bool valid_unit(int unit) { return unit >= 0 && unit < kUnits; }
  Unit& unit_for_io(int unit);
  Unit& open_by_default(int unit);
  [[noreturn]] void cannot_write(const Unit& u, std::string_view reason);
  bool usable_for_writing(const std::filesystem::path& p);
  void refuse_name(std::string_view name, std::string_view why);
  void commit(Unit& u);
  void open_for_reading(Unit& u);
  void emit(Unit& u, std::string_view record);
  void start_writing(Unit& u);
  void end_buffered_record(Unit& u);
  bool next_record(Unit& u, std::string_view& record);
  bool next_keyboard(std::string_view& record);
  void flush(Unit& u);
  void flush_chunks(Unit& u);
  // The piece of a file that a full output buffer is written in.
  static constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
  std::string describe(int unit) const;

  std::istream& keyboard_;
  std::ostream& screen_;
  std::filesystem::path dir_;
  EnvLookup env_;
  std::unique_ptr<Unit> units_[kUnits];
  RecordBuffer scratch_;                // a screen line being built
  RecordBuffer each_;                   // the records of write_each, end to end
  std::vector<std::size_t> each_ends_;  // where each of them ends
  std::string keyboard_line_;
  int keyboard_lines_ = 0;
  int screen_lines_ = 0;
  bool keyboard_ended_ = false;
  std::string last_error_field_;
  bool write_failed_ = false;  // a write failed: the run's files are not committed
  std::array<bool, kUnits> unsynced_{};
  struct PendingAppend {
    int unit;
    std::string name;
    std::filesystem::path path;
    std::string bytes;
    bool durable;
  };
  std::vector<PendingAppend> appends_;  // in the order their units were closed
  std::unique_ptr<DirectoryLock> lock_;
};

}  // namespace mcexam
