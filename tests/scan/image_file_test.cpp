// Image files into grey pages: every kind the reader takes, colour by its luminance, TIFF
// page by page, and files that are cut short, lie about their size or are no image at all.
#include "scan/image_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image_damage.h"

namespace mcexam::scan {
namespace {

using namespace testing;

// A small grey test picture: a gradient with a dark bar.
GreyImage Picture(int w, int h, int shift = 0) {
  GreyImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.at(x, y) =
          static_cast<std::uint8_t>(x > w / 3 && x < w / 2 ? 20 : 100 + (x + y + shift) % 150);
  return img;
}

std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

// The first bytes of a PNG file of w x h grey pixels: the signature and the header chunk,
// then zeros where the image data would begin.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  std::string ihdr = "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x00\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1a\n" + Be32(13) + ihdr + Be32(Crc32(ihdr)) + std::string(64, '\0');
}

PageImage DecodeBytes(const std::string& bytes, const PixelLimit& limit = {}, int page = 0) {
  std::string error;
  std::optional<ImageFile> f = ImageFile::FromBytes(bytes, KindOf(bytes), error);
  if (!f) return {GreyImage(), error};
  return f->Decode(page, limit);
}

TEST(ImageFile, KindsBySignature) {
  struct Case {
    std::string head;
    FileKind kind;
  } cases[] = {
      {"%PDF-1.4\n", FileKind::kPdf},
      {"junk before it %PDF-1.7", FileKind::kPdf},
      {std::string("II*\0", 4), FileKind::kTiff},
      {std::string("MM\0*", 4), FileKind::kTiff},
      {"\x89PNG\r\n\x1a\n", FileKind::kPng},
      {"\xff\xd8\xff\xe0", FileKind::kJpeg},
      {"P5\n10 10\n255\n", FileKind::kPnm},
      {"P6 1 1 255 ", FileKind::kPnm},
      {"P7\n", FileKind::kUnknown},
      {"Plain text", FileKind::kUnknown},
      {"", FileKind::kUnknown},
      {"BM", FileKind::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.head), c.kind) << c.head;
}

TEST(ImageFile, EveryKindDecodesToTheSameGreyPage) {
  const GreyImage picture = Picture(64, 48);
  struct Case {
    const char* kind;
    std::string bytes;
    int tolerance;
  } cases[] = {
      {"PNG", Encode(ToPix(picture), IFF_PNG), 0},
      {"PNM", Encode(ToPix(picture), IFF_PNM), 0},
      {"TIFF", Encode(ToPix(picture), IFF_TIFF_ZIP), 0},
      {"JPEG", Encode(ToPix(picture), IFF_JFIF_JPEG, 95), 12},
      // Colour with equal channels keeps its grey; the luminance of other colours is tested
      // below.
      {"colour PNG", Encode(ToColourPix(picture, 1, 1, 1), IFF_PNG), 1},
  };
  for (const Case& c : cases) {
    PageImage page = DecodeBytes(c.bytes);
    ASSERT_TRUE(page.ok()) << c.kind << ": " << page.error;
    ASSERT_EQ(page.image.width, 64) << c.kind;
    ASSERT_EQ(page.image.height, 48) << c.kind;
    int worst = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
      worst = std::max(worst, std::abs(page.image.pixels[i] - picture.pixels[i]));
    EXPECT_LE(worst, c.tolerance) << c.kind;
  }
  // Blue ink on paper tinted yellow: the ink stays dark, the paper light.
  PIX* colour = pixCreate(2, 1, 32);
  pixSetRGBPixel(colour, 0, 0, 20, 30, 160);
  pixSetRGBPixel(colour, 1, 0, 250, 240, 180);
  PageImage page = DecodeBytes(Encode(colour, IFF_PNG));
  ASSERT_TRUE(page.ok()) << page.error;
  EXPECT_LT(page.image.at(0, 0), 60);
  EXPECT_GT(page.image.at(1, 0), 220);
}

TEST(ImageFile, ATiffPageByPage) {
  std::string tiff = MultipageTiff({Picture(30, 20, 0), Picture(40, 25, 7), Picture(30, 20, 9)});
  std::string error;
  std::optional<ImageFile> f = ImageFile::FromBytes(tiff, FileKind::kTiff, error);
  ASSERT_TRUE(f) << error;
  ASSERT_EQ(f->pages(), 3);
  EXPECT_EQ(f->Decode(1, {}).image.pixels, Picture(40, 25, 7).pixels);
  EXPECT_EQ(f->Decode(2, {}).image.pixels, Picture(30, 20, 9).pixels);
  EXPECT_EQ(f->Decode(3, {}).error, "NO SUCH PAGE");
  // Each page is held to the limit on its own, from its own header.
  PixelLimit limit{35, 10000};
  EXPECT_TRUE(f->Decode(0, limit).ok());
  EXPECT_NE(f->Decode(1, limit).error.find("40 X 25 PIXELS, ABOVE THE LIMIT"), std::string::npos);
}

TEST(ImageFile, BadImagesGiveAReasonAndNoPage) {
  const std::string png = Encode(ToPix(Picture(64, 48)), IFF_PNG);
  struct Case {
    const char* file;
    std::string bytes;
    FileKind kind;
    std::string error;
  } cases[] = {
      {"a 20000 x 20000 PNG", PngHeader(20000, 20000), FileKind::kPng,
       "THE IMAGE HAS 20000 X 20000 PIXELS, ABOVE THE LIMIT OF 12000 PIXELS A SIDE AND 100 "
       "MILLION PIXELS; IT IS NOT DECODED"},
      {"a 12000 x 9000 PNG", PngHeader(12000, 9000), FileKind::kPng,
       "THE IMAGE HAS 12000 X 9000 PIXELS, ABOVE THE LIMIT OF 12000 PIXELS A SIDE AND 100 "
       "MILLION PIXELS; IT IS NOT DECODED"},
      {"a 20000 x 20000 PNM", "P5\n20000 20000\n255\n", FileKind::kPnm,
       "THE IMAGE HAS 20000 X 20000 PIXELS, ABOVE THE LIMIT"},
      {"a PNG cut short", png.substr(0, png.size() / 2), FileKind::kPng,
       "THE IMAGE CANNOT BE DECODED"},
      {"a PNG header alone", PngHeader(64, 48), FileKind::kPng, "THE IMAGE CANNOT BE DECODED"},
      {"text called a PNG", "this is not an image\n", FileKind::kPng, "ITS HEADER CANNOT BE READ"},
      {"nothing called a JPEG", "", FileKind::kJpeg, "ITS HEADER CANNOT BE READ"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<ImageFile> f = ImageFile::FromBytes(c.bytes, c.kind, error);
    ASSERT_TRUE(f) << c.file << ": " << error;
    PageImage page = f->Decode(0, {});
    EXPECT_FALSE(page.ok()) << c.file;
    EXPECT_TRUE(page.image.empty()) << c.file;
    EXPECT_EQ(page.error.substr(0, c.error.size()), c.error) << c.file << ": " << page.error;
  }
  std::string error;
  EXPECT_FALSE(ImageFile::FromBytes("II*\0 not a tiff", FileKind::kTiff, error));
  EXPECT_EQ(error, "IS A TIFF FILE WHOSE PAGES CANNOT BE READ");
  EXPECT_FALSE(ImageFile::FromBytes("%PDF-1.4", FileKind::kPdf, error));
}

}  // namespace
}  // namespace mcexam::scan
