// The scans named on the command line: each checked and counted before any page is read (a
// file that is missing, not a regular file, or of no kind the reader knows stops the run
// before anything is written), then its pages decoded one at a time. Each thread decodes
// through a PageSource of its own, since a PDF document must not be shared between threads.
#pragma once

#include <map>
#include <memory>
#include <mutex>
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

// The image files of the inputs, each read into memory once and shared by the threads that
// decode its pages (a Leptonica decode of one page touches nothing shared), until the last
// of its pages is done with.
class SharedImages {
 public:
  explicit SharedImages(const std::vector<ScanInput>& inputs) : inputs_(inputs) {}
  // The image file of input `input`, read on first use; none, with the reason in `error`.
  std::shared_ptr<const ImageFile> Get(std::size_t input, std::string& error);
  // Input `input` is done with: its bytes go once no thread holds them any more.
  void Release(std::size_t input);

 private:
  const std::vector<ScanInput>& inputs_;
  std::mutex mutex_;
  std::map<std::size_t, std::shared_ptr<const ImageFile>> files_;
};

// Decodes pages of the inputs for one thread. A PDF is opened by each thread for itself
// (a poppler document must not be shared between threads) and kept open while its pages
// come in a row.
class PageSource {
 public:
  PageSource(const std::vector<ScanInput>& inputs, SharedImages& images, PixelLimit limit,
             double pdf_dpi = kPdfRenderDpi)
      : inputs_(inputs), images_(images), limit_(limit), dpi_(pdf_dpi) {}
  // Page `page` (0-based) of input `input`. `input_failed` is set when the file itself
  // could not be opened again (it changed since it was checked).
  PageImage Decode(std::size_t input, int page, bool& input_failed);

 private:
  const std::vector<ScanInput>& inputs_;
  SharedImages& images_;
  PixelLimit limit_;
  double dpi_;
  std::size_t open_ = static_cast<std::size_t>(-1);
  std::unique_ptr<PdfFile> pdf_;
  std::shared_ptr<const ImageFile> image_;
};

// Reads the whole regular file at `path` into `bytes`; false with the reason in `error`.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace mcexam::scan
