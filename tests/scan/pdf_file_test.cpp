// PDF pages into grey pages: a scanner's PDF rendered page by page, every page's size checked
// from its box before it is rendered, and files poppler cannot load.
#include "scan/pdf_file.h"

#include <gtest/gtest.h>

#include <string>

#include "scan_pdf.h"

namespace mcexam::scan {
namespace {

using namespace testing;

GreyImage Picture(int w, int h, std::uint8_t bar) {
  GreyImage img(w, h, 240);
  for (int y = h / 4; y < h / 2; ++y)
    for (int x = w / 4; x < w / 2; ++x) img.at(x, y) = bar;
  return img;
}

TEST(PdfFile, RendersEachPageInGrey) {
  // Two pages of 2 x 3 inches at 100 dpi, the second one's bar lighter.
  std::string pdf = ScannerPdf({Picture(200, 300, 20), Picture(200, 300, 120)}, 100, 3, 90);
  std::string error;
  std::unique_ptr<PdfFile> file = PdfFile::FromBytes(pdf, error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->pages(), 3);
  for (int page = 0; page < 3; ++page) {
    PageImage p = file->Render(page, 150, {});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.image.width, 300);
    EXPECT_EQ(p.image.height, 450);
    EXPECT_NEAR(p.image.at(110, 170), page == 1 ? 120 : 20, 12) << page;  // in the bar
    EXPECT_NEAR(p.image.at(250, 400), 240, 6) << page;
  }
  EXPECT_EQ(file->Render(3, 150, {}).error, "THE PAGE CANNOT BE READ");
  // The page's box at the render resolution is held to the limit before rendering.
  PageImage big = file->Render(0, 5000, {});
  EXPECT_EQ(big.error,
            "THE IMAGE HAS 10000 X 15000 PIXELS, ABOVE THE LIMIT OF 12000 PIXELS A SIDE AND 100 "
            "MILLION PIXELS; IT IS NOT DECODED");
  EXPECT_TRUE(big.image.empty());
}

TEST(PdfFile, FilesThatAreNoReadablePdf) {
  std::string pdf = ScannerPdf({Picture(200, 300, 20)}, 100);
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"a header alone", "%PDF-1.4\n"},
      {"text", "%PDF-1.4 and then no PDF at all\n"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(PdfFile::FromBytes(c.bytes, error)) << c.file;
    EXPECT_EQ(error.substr(0, 14), "IS NOT A PDF F") << c.file << ": " << error;
  }
  // Cut short, the file is loaded as far as poppler can rebuild it, or refused: either way
  // every page it offers renders or says why not.
  for (std::size_t keep : {pdf.size() / 2, pdf.size() - 40, std::size_t{300}}) {
    std::string cut = pdf.substr(0, keep), error;
    std::unique_ptr<PdfFile> file = PdfFile::FromBytes(cut, error);
    if (!file) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    for (int p = 0; p < file->pages(); ++p) {
      PageImage page = file->Render(p, 72, {});
      EXPECT_EQ(page.ok(), !page.image.empty());
    }
  }
  std::string error;
  EXPECT_FALSE(PdfFile::Open("/nonexistent/scans.pdf", error));
}

}  // namespace
}  // namespace mcexam::scan
