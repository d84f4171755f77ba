// PDF files (a scanner's stack of pages) rendered with poppler into grey pages. A poppler
// document is not safe to use from two threads, so every thread that renders opens the
// file for itself: a PdfFile belongs to one thread.
#pragma once

#include <memory>
#include <string>

#include "scan/page_image.h"
#include "scan/pixel_limit.h"

namespace poppler {
class document;
}

namespace mcexam::scan {

// Pages are rendered at this resolution: enough for a bubble to cover some 25 x 20 pixels.
inline constexpr double kPdfRenderDpi = 200;

class PdfFile {
 public:
  // The PDF file at `path`, or the PDF held in `bytes` (which must outlive the PdfFile);
  // none, with the reason in `error`, when poppler cannot load it or it is locked.
  static std::unique_ptr<PdfFile> Open(const std::string& path, std::string& error);
  static std::unique_ptr<PdfFile> FromBytes(const std::string& bytes, std::string& error);
  ~PdfFile();

  int pages() const;
  // Page `index` (0-based) rendered in grey at `dpi`; its size, from the page's box, is
  // checked against `limit` before it is rendered.
  PageImage Render(int index, double dpi, const PixelLimit& limit) const;

 private:
  explicit PdfFile(poppler::document* doc);
  static std::unique_ptr<PdfFile> Checked(poppler::document* doc, std::string& error);
  std::unique_ptr<poppler::document> doc_;
};

}  // namespace mcexam::scan
