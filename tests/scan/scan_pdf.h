// PDF files of page images, as a scanner makes them: every page one grey JPEG image filling
// the page. For the tests and the benchmark of the scan reader; drawn with libharu.
#pragma once

#include <hpdf.h>

#include <string>
#include <vector>

#include "image_damage.h"
#include "scan/grey_image.h"

namespace mcexam::scan::testing {

// A PDF of `count` pages, page i showing image i % images.size() (each image is stored
// once, however many pages show it) at `dpi`; empty when libharu fails.
inline std::string ScannerPdf(const std::vector<GreyImage>& images, double dpi, int count = -1,
                              int quality = 75) {
  if (count < 0) count = static_cast<int>(images.size());
  HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
  if (!pdf) return {};
  HPDF_SetPagesConfiguration(pdf, 1000);
  std::vector<std::string> jpegs;
  std::vector<HPDF_Image> stored;
  for (const GreyImage& image : images) {
    jpegs.push_back(Encode(ToPix(image), IFF_JFIF_JPEG, quality));
    stored.push_back(
        HPDF_LoadJpegImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE*>(jpegs.back().data()),
                                  static_cast<HPDF_UINT>(jpegs.back().size())));
  }
  for (int i = 0; i < count && !images.empty(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i) % images.size();
    HPDF_Page page = HPDF_AddPage(pdf);
    const auto w = static_cast<HPDF_REAL>(images[k].width * 72 / dpi);
    const auto h = static_cast<HPDF_REAL>(images[k].height * 72 / dpi);
    HPDF_Page_SetWidth(page, w);
    HPDF_Page_SetHeight(page, h);
    HPDF_Page_DrawImage(page, stored[k], 0, 0, w, h);
  }
  std::string out;
  if (HPDF_GetError(pdf) == HPDF_OK && HPDF_SaveToStream(pdf) == HPDF_OK) {
    out.resize(HPDF_GetStreamSize(pdf));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
    HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    out.resize(size);
  }
  HPDF_Free(pdf);
  return out;
}

}  // namespace mcexam::scan::testing
