// Fuzz target: any bytes as a page of scans. Bytes with the signature of an image (TIFF, PNG,
// JPEG, PNM) are decoded page by page as the reader decodes a scan, under a small pixel limit;
// any other bytes are taken as the grey pixels of a page 256 pixels wide. Every page is read
// whole: registration, bubbles, decisions, the record, the notes and the review page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scan/image_file.h"
#include "scan/page_reader.h"
#include "scan/review_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::scan;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto read = [](const GreyImage& page) {
    SheetReading s = ReadSheet(page);
    if (s.found() && s.record.size() != 114) __builtin_trap();
    if (s.found() && !s.notes.empty()) MakeReviewPage(page, &s, "FUZZ PAGE 1", {});
  };
  const FileKind kind = KindOf(bytes);
  if (kind == FileKind::kUnknown || kind == FileKind::kPdf) {
    const int width = 256, height = static_cast<int>(size / 256);
    if (height > 0) {
      GreyImage page(width, height);
      for (std::size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = data[i];
      read(page);
    }
    return 0;
  }
  std::string error;
  std::optional<ImageFile> file = ImageFile::FromBytes(bytes, kind, error);
  if (!file) return 0;
  const PixelLimit limit{2000, 4'000'000};
  for (int p = 0; p < file->pages() && p < 4; ++p) {
    PageImage page = file->Decode(p, limit);
    if (page.ok() != !page.image.empty()) __builtin_trap();
    if (page.ok()) read(page.image);
  }
  return 0;
}
