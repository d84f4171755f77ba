// The scans named on the command line: each checked and counted before any page is read (a
// file that is missing, not a regular file, or of no kind the reader knows stops the run
// before anything is written), then its pages decoded one at a time. Each thread decodes
// through a PageSource of its own, since a PDF document must not be shared between threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/image_file.h"
#include "scan/page_image.h"
#include "scan/pdf_file.h"
#include "scan/pixel_limit.h"

namespace mcexam::scan {

struct ScanInput {
  std::string path;
  FileKind kind = FileKind::kUnknown;
  int pages = 0;
};

// The input at `path`, its kind and page count; none, with the reason in `error` (to follow
// the file's name), when it cannot be read as a scan. Never blocks on a FIFO or a device.
std::optional<ScanInput> OpenScanInput(const std::string& path, std::string& error);

// Decodes pages of the inputs; keeps the file last used open, so that the pages of one file
// in a row cost one opening.
class PageSource {
 public:
  PageSource(const std::vector<ScanInput>& inputs, PixelLimit limit, double pdf_dpi = kPdfRenderDpi)
      : inputs_(inputs), limit_(limit), dpi_(pdf_dpi) {}
  // Page `page` (0-based) of input `input`. `input_failed` is set when the file itself
  // could not be opened again (it changed since it was checked).
  PageImage Decode(std::size_t input, int page, bool& input_failed);

 private:
  const std::vector<ScanInput>& inputs_;
  PixelLimit limit_;
  double dpi_;
  std::size_t open_ = static_cast<std::size_t>(-1);
  std::unique_ptr<PdfFile> pdf_;
  std::optional<ImageFile> image_;
};

// Reads the whole regular file at `path` into `bytes`; false with the reason in `error`.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace mcexam::scan
