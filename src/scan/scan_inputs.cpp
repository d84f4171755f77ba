// Opening the scans: the file is opened without blocking and checked to be a regular file
// before a byte is read, its signature gives its kind, and its pages are counted (a PDF by
// poppler, a TIFF by its directories, any other image has one).
#include "scan/scan_inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/file_safety.h"
#include "scan/output_file.h"

namespace mcexam::scan {

namespace {

// An open file descriptor, closed at the end of its scope.
struct Descriptor {
  // Negative while nothing is open, so a failed open closes nothing.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens `path` for reading without blocking and checks that it is a regular file.
bool OpenRegular(const std::string& path, Descriptor& d, std::string& error) {
  mcexam::FileKind kind;
  d.fd = OpenRegularForReading(path, kind);
  if (d.fd >= 0) return true;
  switch (kind) {
    case mcexam::FileKind::Directory:
      error = "IS A DIRECTORY, NOT A SCAN";
      break;
    case mcexam::FileKind::CharDevice:
      error = "IS A DEVICE, NOT A FILE OF SCANS";
      break;
    case mcexam::FileKind::Other:
      error = "IS A PIPE, NOT A FILE OF SCANS";
      break;
    case mcexam::FileKind::Missing:
    case mcexam::FileKind::Regular:
      // A regular file can fail to open too, for instance for want of permission, so both kinds
      // report the system's reason.
      error = "CANNOT BE OPENED (" + UpperError(errno) + ")";
      break;
  }
  return false;
}

// Reads on from the descriptor's current position until the end of the file or `limit` bytes. It
// clears `bytes` first, so a caller that reads in two steps must join the parts itself.
bool ReadAll(int fd, std::string& bytes, std::size_t limit, std::string& error) {
  bytes.clear();
  char buf[1 << 16];
  while (bytes.size() < limit) {
    long n = ReadSome(fd, buf, std::min(sizeof buf, limit - bytes.size()));
    if (n == 0) break;
    if (n < 0) {
      error = "CANNOT BE READ (" + UpperError(errno) + ")";
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error) {
  Descriptor d;
  if (!OpenRegular(path, d, error)) return false;
  return ReadAll(d.fd, bytes, static_cast<std::size_t>(-1), error);
}

std::optional<ScanInput> OpenScanInput(const std::string& path, std::string& error) {
  Descriptor d;
  if (!OpenRegular(path, d, error)) return std::nullopt;
  std::string head;
  // The first 1024 bytes are enough to settle the kind, so a large file of an unknown kind is
  // refused without being read through.
  if (!ReadAll(d.fd, head, 1024, error)) return std::nullopt;
  if (head.empty()) {
    error = "IS EMPTY";
    return std::nullopt;
  }
  ScanInput in{path, KindOf(head), 0};
  switch (in.kind) {
    case FileKind::kUnknown:
      error = "IS NOT A PDF, TIFF, PNG, JPEG OR PNM FILE";
      return std::nullopt;
    case FileKind::kPdf: {
      // Opened by path, apart from `d`, and only for the page count; it is closed again on return,
      // and each PageSource opens its own later.
      std::unique_ptr<PdfFile> pdf = PdfFile::Open(path, error);
      if (!pdf) return std::nullopt;
      in.pages = pdf->pages();
      return in;
    }
    case FileKind::kTiff: {
      // The descriptor already stands after `head`, so the second read returns what follows, and
      // the two parts together make the whole file.
      std::string bytes = head, rest;
      if (!ReadAll(d.fd, rest, static_cast<std::size_t>(-1), error)) return std::nullopt;
      bytes += rest;
      std::optional<ImageFile> image = ImageFile::FromBytes(std::move(bytes), in.kind, error);
      if (!image) return std::nullopt;
      in.pages = image->pages();
      return in;
    }
    default:
      // The image is not decoded here; damage past its signature shows up when its page is
      // decoded.
      in.pages = 1;
      return in;
  }
}

std::shared_ptr<const ImageFile> SharedImages::Get(std::size_t input, std::string& error) {
  // The lock is held during the read as well, so threads that want the same file wait for one read
  // instead of each loading a copy. A failure is not stored, and the next call tries again.
  std::lock_guard lock(mutex_);
  auto it = files_.find(input);
  if (it != files_.end()) return it->second;
  const ScanInput& in = inputs_[input];
  std::string bytes;
  if (!ReadRegularFile(in.path, bytes, error)) return nullptr;
  std::optional<ImageFile> file = ImageFile::FromBytes(std::move(bytes), in.kind, error);
  if (!file) return nullptr;
  auto shared = std::make_shared<const ImageFile>(std::move(*file));
  files_[input] = shared;
  return shared;
}

void SharedImages::Release(std::size_t input) {
  std::lock_guard lock(mutex_);
  // This drops the map's reference alone. A PageSource that still holds the image keeps it alive
  // until it moves to another input; a later Get would read the file again.
  files_.erase(input);
}

PageImage PageSource::Decode(std::size_t input, int page, bool& input_failed) {
  input_failed = false;
  const ScanInput& in = inputs_[input];
  std::string error;
  if (open_ != input) {
    pdf_.reset();
    image_.reset();
    // Marks nothing as open before the attempt, so that after a failure a call for the same input
    // tries again instead of using an empty pointer.
    open_ = static_cast<std::size_t>(-1);
    if (in.kind == FileKind::kPdf)
      pdf_ = PdfFile::Open(in.path, error);
    else
      image_ = images_.Get(input, error);
    if (!pdf_ && !image_) {
      input_failed = true;
      return {GreyImage(), error};
    }
    open_ = input;
  }
  // Exactly one of pdf_ and image_ is set here, because both were reset before the current input
  // was opened.
  if (pdf_) return pdf_->Render(page, dpi_, limit_);
  return image_->Decode(page, limit_);
}

}  // namespace mcexam::scan
