// Reading the tool's input files: only regular files are read, never a FIFO or a device
// (which could block the run or never end), and only up to a stated size.
#pragma once

#include <cstddef>
#include <string>

namespace mcexam::sheets {

enum class ReadResult { kOk, kMissing, kNotRegular, kTooLarge, kFailed };

// Reads at most `limit` bytes of the regular file `path` into `data`. With `whole` a file
// longer than `limit` is kTooLarge; without it, its first `limit` bytes are read. `error`
// holds the system's reason for kFailed.
ReadResult ReadRegularFile(const std::string& path, std::size_t limit, bool whole,
                           std::string& data, std::string& error);

// The text of a failed read for messages, in capitals: "DOES NOT EXIST", ...
std::string DescribeReadFailure(ReadResult result, const std::string& error);

}  // namespace mcexam::sheets
