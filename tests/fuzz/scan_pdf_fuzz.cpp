// Fuzz target: any bytes as a PDF file of scans, loaded by poppler as the reader loads one,
// its first pages rendered at a low resolution under a small pixel limit and read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scan/page_reader.h"
#include "scan/pdf_file.h"

// fontconfig, which poppler asks for the fonts of a PDF's text, keeps what it has read for
// the life of the process; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mcexam::scan;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::unique_ptr<PdfFile> pdf = PdfFile::FromBytes(bytes, error);
  if (!pdf) return 0;
  const PixelLimit limit{1500, 1'500'000};
  for (int p = 0; p < pdf->pages() && p < 3; ++p) {
    PageImage page = pdf->Render(p, 50, limit);
    if (page.ok() != !page.image.empty()) __builtin_trap();
    if (page.ok()) ReadSheet(page.image);
  }
  return 0;
}
