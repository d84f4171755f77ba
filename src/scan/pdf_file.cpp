// PDF pages through poppler's C++ interface, rendered straight into 8-bit grey.
#include "scan/pdf_file.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace mcexam::scan {

// Loads a PDF from a path or from memory and renders single pages into grey images. Both ways of
// loading silence the decoders first and then pass through Checked, which refuses a document that
// is missing, locked or without pages. Render estimates the pixel size from the page's box, tests
// it against the limit, renders, and tests the real size again before copying.
PdfFile::PdfFile(poppler::document* doc) : doc_(doc) {}
// Defined here, where poppler::document is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PdfFile::~PdfFile() = default;

std::unique_ptr<PdfFile> PdfFile::Checked(poppler::document* doc, std::string& error) {
  if (!doc) {
    error = "IS NOT A PDF FILE THAT CAN BE READ";
    return nullptr;
  }
  // Takes ownership before the checks, so that the early returns below free the document too.
  std::unique_ptr<PdfFile> file(new PdfFile(doc));
  if (doc->is_locked()) {
    error = "IS A PDF FILE LOCKED BY A PASSWORD";
    return nullptr;
  }
  if (doc->pages() <= 0) {
    error = "IS A PDF FILE WITHOUT PAGES";
    return nullptr;
  }
  return file;
}

std::unique_ptr<PdfFile> PdfFile::Open(const std::string& path, std::string& error) {
  QuietDecoders();
  return Checked(poppler::document::load_from_file(path), error);
}

std::unique_ptr<PdfFile> PdfFile::FromBytes(const std::string& bytes, std::string& error) {
  QuietDecoders();
  // poppler takes the length as an int; a larger size would be cut by the cast.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "IS TOO LARGE A PDF FILE";
    return nullptr;
  }
  return Checked(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())), error);
}

int PdfFile::pages() const { return doc_->pages(); }

PageImage PdfFile::Render(int index, double dpi, const PixelLimit& limit) const {
  PageImage out;
  std::unique_ptr<poppler::page> page(index >= 0 && index < pages() ? doc_->create_page(index)
                                                                    : nullptr);
  if (!page) {
    out.error = "THE PAGE CANNOT BE READ";
    return out;
  }
  poppler::rectf box = page->page_rect();
  // Page boxes are in points, 72 to the inch: 612 x 792 points at 200 dpi give 1700 x 2200 pixels.
  double w = std::ceil(std::abs(box.width()) * dpi / 72.0);
  double h = std::ceil(std::abs(box.height()) * dpi / 72.0);
  // Converting a NaN, an infinity or a too large double to an integer is undefined. Such sizes
  // become at most 1e15, which fits 64 bits and is still far above the default limit.
  if (!std::isfinite(w) || !std::isfinite(h)) w = h = 1e18;
  w = std::min(w, 1e15);
  h = std::min(h, 1e15);
  if (std::optional<std::string> over =
          OverPixelLimit(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h), limit)) {
    out.error = *over;
    return out;
  }
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  poppler::image image = renderer.render_page(page.get(), dpi, dpi);
  if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) {
    out.error = "THE PAGE CANNOT BE RENDERED";
    return out;
  }
  // The first test used a computed size; this one uses the size of the image that was really made,
  // before the grey copy is allocated.
  if (std::optional<std::string> over = OverPixelLimit(image.width(), image.height(), limit)) {
    out.error = *over;
    return out;
  }
  const int iw = image.width(), ih = image.height();
  out.image = GreyImage(iw, ih);
  const char* data = image.const_data();
  const int stride = image.bytes_per_row();
  for (int y = 0; y < ih; ++y) {
    const unsigned char* row =
        reinterpret_cast<const unsigned char*>(data) + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* to = &out.image.at(0, y);
    // Grey was asked for, but the copy follows the format the image reports. The colour weights
    // add up to 256 and 128 rounds, so white gives (255 * 256 + 128) >> 8 = 255.
    switch (image.format()) {
      case poppler::image::format_gray8:
        std::memcpy(to, row, static_cast<std::size_t>(iw));
        break;
      case poppler::image::format_argb32:  // B G R A in memory
        for (int x = 0; x < iw; ++x)
          to[x] = static_cast<std::uint8_t>(
              (row[4 * x] * 29 + row[4 * x + 1] * 150 + row[4 * x + 2] * 77 + 128) >> 8);
        break;
      case poppler::image::format_rgb24:
        for (int x = 0; x < iw; ++x)
          to[x] = static_cast<std::uint8_t>(
              (row[3 * x] * 77 + row[3 * x + 1] * 150 + row[3 * x + 2] * 29 + 128) >> 8);
        break;
      case poppler::image::format_bgr24:
        for (int x = 0; x < iw; ++x)
          to[x] = static_cast<std::uint8_t>(
              (row[3 * x] * 29 + row[3 * x + 1] * 150 + row[3 * x + 2] * 77 + 128) >> 8);
        break;
      default:
        out.error = "THE PAGE CANNOT BE RENDERED";
        out.image = GreyImage();
        return out;
    }
  }
  return out;
}

}  // namespace mcexam::scan
