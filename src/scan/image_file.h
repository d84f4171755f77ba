// Image files (TIFF with any number of pages, PNG, JPEG, PNM) decoded with Leptonica into
// grey pages. The file's bytes are held in memory and every page is decoded on its own, so
// that pages of one file may be decoded by several threads at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "scan/page_image.h"
#include "scan/pixel_limit.h"

namespace mcexam::scan {

enum class FileKind { kUnknown, kPdf, kTiff, kPng, kJpeg, kPnm };

// The kind of file that begins with `head` (a few hundred bytes are enough), by its
// signature; the file's name is not looked at.
FileKind KindOf(std::string_view head);
const char* KindName(FileKind kind);

class ImageFile {
 public:
  // The image file of `kind` (not a PDF) held in `bytes`; none, with the reason in `error`,
  // when its pages cannot be counted.
  static std::optional<ImageFile> FromBytes(std::string bytes, FileKind kind, std::string& error);

  int pages() const { return pages_; }
  // Page `index` (0-based) as a grey image; its size is checked against `limit` from the
  // header before it is decoded.
  PageImage Decode(int index, const PixelLimit& limit) const;

 private:
  ImageFile(std::shared_ptr<const std::string> bytes, FileKind kind, int pages)
      : bytes_(std::move(bytes)), kind_(kind), pages_(pages) {}
  std::shared_ptr<const std::string> bytes_;
  FileKind kind_ = FileKind::kUnknown;
  int pages_ = 0;
};

}  // namespace mcexam::scan
