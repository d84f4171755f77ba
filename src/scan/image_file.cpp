// Image files through Leptonica: the signature decides the kind, the header gives every
// page's size before the page is decoded, and any depth or colour map becomes 8-bit grey
// (colour by its luminance).
#include "scan/image_file.h"

#include <allheaders.h>

#include <cstdio>
#include <cstring>

namespace mcexam::scan {

namespace {

// Turns a file's bytes into grey pages in stages: KindOf picks the kind from the first bytes,
// FromBytes takes the bytes over and counts the pages, and Decode handles one page per call.
// Decode reads the header, holds its size against the limit, and only then decodes, converts to
// 8-bit grey and copies the pixels out. Failures come back as text.
const l_uint8* Data(const std::string& bytes) {
  return reinterpret_cast<const l_uint8*>(bytes.data());
}

// The number of pages (directories) of a TIFF file in memory; 0 when it cannot be read.
int TiffPages(const std::string& bytes) {
  // The stream is opened for reading, so the const_cast leads to no write into the string's
  // buffer.
  std::FILE* f = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!f) return 0;
  l_int32 n = 0;
  if (tiffGetCount(f, &n) != 0) n = 0;
  std::fclose(f);
  return n;
}

struct PixDeleter {
  // pixDestroy clears the pointer whose address it gets; here that is the parameter's own copy.
  void operator()(PIX* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

}  // namespace

FileKind KindOf(std::string_view head) {
  // Searched for within the first 1024 bytes, not just at the start, and before the other kinds,
  // so a PDF header found there wins over their signatures.
  if (head.substr(0, 1024).find("%PDF-") != std::string_view::npos) return FileKind::kPdf;
  // The length 4 is given because each signature holds a zero byte, at which a plain literal would
  // end.
  if (head.starts_with(std::string_view("II*\0", 4)) ||
      head.starts_with(std::string_view("MM\0*", 4)))
    return FileKind::kTiff;
  if (head.starts_with("\x89PNG\r\n\x1a\n")) return FileKind::kPng;
  if (head.starts_with("\xff\xd8\xff")) return FileKind::kJpeg;
  // strchr also finds the zero that ends its list, hence the separate test for '\0'. "P5\n"
  // passes, "P7\n" does not.
  if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
      std::strchr(" \t\r\n#", head[2]) != nullptr && head[2] != '\0')
    return FileKind::kPnm;
  return FileKind::kUnknown;
}

const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kPdf:
      return "PDF";
    case FileKind::kTiff:
      return "TIFF";
    case FileKind::kPng:
      return "PNG";
    case FileKind::kJpeg:
      return "JPEG";
    case FileKind::kPnm:
      return "PNM";
    case FileKind::kUnknown:
      break;
  }
  return "unknown";
}

std::optional<ImageFile> ImageFile::FromBytes(std::string bytes, FileKind kind,
                                              std::string& error) {
  QuietDecoders();
  if (kind == FileKind::kUnknown || kind == FileKind::kPdf) {
    error = "IS NOT A TIFF, PNG, JPEG OR PNM IMAGE";
    return std::nullopt;
  }
  int pages = 1;
  if (kind == FileKind::kTiff) {
    pages = TiffPages(bytes);
    if (pages <= 0) {
      error = "IS A TIFF FILE WHOSE PAGES CANNOT BE READ";
      return std::nullopt;
    }
  }
  return ImageFile(std::make_shared<const std::string>(std::move(bytes)), kind, pages);
}

PageImage ImageFile::Decode(int index, const PixelLimit& limit) const {
  PageImage page;
  if (index < 0 || index >= pages_) {
    page.error = "NO SUCH PAGE";
    return page;
  }
  const std::string& bytes = *bytes_;
  l_int32 w = 0, h = 0, bps = 0, spp = 0, res = 0, cmap = 0, format = 0;
  // Stays 1 for a kind without a case below, which then ends as an unreadable header.
  l_int32 failed = 1;
  switch (kind_) {
    case FileKind::kTiff:
      failed = readHeaderMemTiff(Data(bytes), bytes.size(), index, &w, &h, &bps, &spp, &res, &cmap,
                                 &format);
      break;
    case FileKind::kPng:
      failed = readHeaderMemPng(Data(bytes), bytes.size(), &w, &h, &bps, &spp, &cmap);
      break;
    case FileKind::kJpeg: {
      l_int32 ycck = 0, cmyk = 0;
      failed = readHeaderMemJpeg(Data(bytes), bytes.size(), &w, &h, &spp, &ycck, &cmyk);
      break;
    }
    case FileKind::kPnm: {
      l_int32 d = 0, type = 0;
      failed = readHeaderMemPnm(Data(bytes), bytes.size(), &w, &h, &d, &type, &bps, &spp);
      break;
    }
    default:
      break;
  }
  if (failed != 0) {
    page.error = "ITS HEADER CANNOT BE READ";
    return page;
  }
  if (std::optional<std::string> over = OverPixelLimit(w, h, limit)) {
    page.error = *over;
    return page;
  }
  PixPtr pix(kind_ == FileKind::kTiff ? pixReadMemTiff(Data(bytes), bytes.size(), index)
                                      : pixReadMem(Data(bytes), bytes.size()));
  // w and h passed the limit and bound the copy below; a decoded image smaller than its header
  // says would be read past its end.
  if (!pix || pixGetWidth(pix.get()) != w || pixGetHeight(pix.get()) != h) {
    page.error = "THE IMAGE CANNOT BE DECODED";
    return page;
  }
  PixPtr grey(pixConvertTo8(pix.get(), 0));
  if (!grey || pixGetDepth(grey.get()) != 8) {
    page.error = "THE IMAGE CANNOT BE TURNED INTO GREY";
    return page;
  }
  pix.reset();
  page.image = GreyImage(w, h);
  const l_uint32* data = pixGetData(grey.get());
  // A row takes wpl 32-bit words: 5 grey pixels fill 2 words, the rest is padding. GET_DATA_BYTE
  // allows for the byte order within a word; a plain memcpy would mix up the pixels on a
  // little-endian machine.
  const l_int32 wpl = pixGetWpl(grey.get());
  for (int y = 0; y < h; ++y) {
    const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    std::uint8_t* out = &page.image.at(0, y);
    for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
  }
  return page;
}

}  // namespace mcexam::scan
