// What a scanner, a phone or a careless hand does to a page, as functions of a grey image:
// any projective warp (turned, scaled, shifted, photographed at an angle), upside down,
// speckle and grain, blur, uneven light, JPEG at low quality. Deterministic: the noise comes
// from a fixed generator seeded by the caller. For the tests, the fuzz seeds and the
// benchmark of the scan reader.
#pragma once

#include <allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/grey_image.h"
#include "scan/homography.h"

namespace mcexam::scan::testing {

// A small generator of its own (splitmix64), the same on every machine.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

 private:
  std::uint64_t state_;
};

// The image `src` seen through `src_to_dst` on a canvas of w x h pixels; what the map does
// not cover is `background`. Each canvas pixel is sampled from `src` (bilinear) where the
// inverse map takes its centre.
inline GreyImage Warp(const GreyImage& src, const Homography& src_to_dst, int w, int h,
                      std::uint8_t background = 255) {
  GreyImage out(w, h, background);
  std::optional<Homography> back = src_to_dst.Inverse();
  if (!back || src.empty()) return out;
  const double* m = back->matrix();
  for (int y = 0; y < h; ++y) {
    const double py = y + 0.5;
    // The homogeneous coordinates of the row's points grow linearly along the row.
    double X = m[0] * 0.5 + m[1] * py + m[2], Y = m[3] * 0.5 + m[4] * py + m[5];
    double W = m[6] * 0.5 + m[7] * py + m[8];
    std::uint8_t* row = &out.at(0, y);
    for (int x = 0; x < w; ++x, X += m[0], Y += m[3], W += m[6]) {
      double sx = X / W - 0.5, sy = Y / W - 0.5;
      if (!(sx >= -0.5 && sy >= -0.5 && sx <= src.width - 0.5 && sy <= src.height - 0.5)) continue;
      sx = std::clamp(sx, 0.0, src.width - 1.0);
      sy = std::clamp(sy, 0.0, src.height - 1.0);
      int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
      double ax = sx - x0, ay = sy - y0;
      double top = src.at(x0, y0) + (src.at(x1, y0) - src.at(x0, y0)) * ax;
      double bottom = src.at(x0, y1) + (src.at(x1, y1) - src.at(x0, y1)) * ax;
      row[x] = static_cast<std::uint8_t>(top + (bottom - top) * ay + 0.5);
    }
  }
  return out;
}

// The map turning by `degrees` (clockwise on the page) and scaling by `scale` about the
// image's centre, then shifting by (dx, dy), onto a canvas of the same size as the image.
inline Homography Similarity(const GreyImage& src, double degrees, double scale, double dx = 0,
                             double dy = 0) {
  double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a) * scale,
         s = std::sin(a) * scale;
  double cx = src.width / 2.0, cy = src.height / 2.0;
  const double m[9] = {c, -s, cx - c * cx + s * cy + dx, s, c, cy - s * cx - c * cy + dy, 0, 0, 1};
  return Homography(m);
}

inline GreyImage Turn(const GreyImage& src, double degrees, double scale = 1, double dx = 0,
                      double dy = 0, std::uint8_t background = 255) {
  return Warp(src, Similarity(src, degrees, scale, dx, dy), src.width, src.height, background);
}

// Scaled by `factor` onto a canvas scaled alike (another resolution).
inline GreyImage Rescale(const GreyImage& src, double factor) {
  const double m[9] = {factor, 0, 0, 0, factor, 0, 0, 0, 1};
  return Warp(src, Homography(m), static_cast<int>(src.width * factor),
              static_cast<int>(src.height * factor));
}

// A photo at an angle: the top edge drawn in by `squeeze` of the width on each side, the
// left edge lowered by `drop` of the height, the whole set on a canvas with `margin` of
// background around it.
inline GreyImage Perspective(const GreyImage& src, double squeeze, double drop, int margin,
                             std::uint8_t background = 128) {
  double w = src.width, h = src.height;
  PointPair pairs[4] = {{{0, 0}, {margin + squeeze * w, margin + drop * h}},
                        {{w, 0}, {margin + w - squeeze * w, double(margin)}},
                        {{w, h}, {margin + w, margin + h}},
                        {{0, h}, {double(margin), margin + h - drop * h}}};
  return Warp(src, *Homography::Fit(pairs), src.width + 2 * margin, src.height + 2 * margin,
              background);
}

// Turned half round exactly, pixel for pixel.
inline GreyImage UpsideDown(const GreyImage& src) {
  GreyImage out = src;
  std::reverse(out.pixels.begin(), out.pixels.end());
  return out;
}

// A share `fraction` of the pixels turned black or white (dust and drop-outs).
inline GreyImage Speckle(GreyImage img, double fraction, std::uint64_t seed) {
  Noise n(seed);
  for (std::uint8_t& p : img.pixels)
    if (n.Unit() < fraction) p = n.Unit() < 0.5 ? 0 : 255;
  return img;
}

// Grain: every pixel moved by up to `amplitude` levels either way (a sum of two uniform
// draws, so small moves are the most common).
inline GreyImage Grain(GreyImage img, int amplitude, std::uint64_t seed) {
  Noise n(seed);
  for (std::uint8_t& p : img.pixels) {
    double d = (n.Unit() + n.Unit() - 1) * amplitude;
    p = static_cast<std::uint8_t>(std::clamp<long>(std::lround(p + d), 0, 255));
  }
  return img;
}

// Blurred by three passes of a box of 2 radius + 1 pixels each way (close to a Gaussian);
// the edges repeat the edge pixels.
inline GreyImage Blur(GreyImage img, int radius) {
  if (radius <= 0 || img.empty()) return img;
  std::vector<int> line;
  const int k = 2 * radius + 1;
  for (int pass = 0; pass < 3; ++pass) {
    for (int dir = 0; dir < 2; ++dir) {
      const int n = dir == 0 ? img.width : img.height, lines = dir == 0 ? img.height : img.width;
      const std::size_t step = dir == 0 ? 1 : static_cast<std::size_t>(img.width);
      line.resize(static_cast<std::size_t>(n + 2 * radius));
      for (int l = 0; l < lines; ++l) {
        std::uint8_t* p = dir == 0 ? &img.at(0, l) : &img.at(l, 0);
        for (int i = -radius; i < n + radius; ++i)
          line[static_cast<std::size_t>(i + radius)] =
              p[static_cast<std::size_t>(std::clamp(i, 0, n - 1)) * step];
        int sum = 0;
        for (int i = 0; i < k; ++i) sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < n; ++i) {
          p[static_cast<std::size_t>(i) * step] = static_cast<std::uint8_t>((sum + radius) / k);
          if (i + 1 < n)
            sum += line[static_cast<std::size_t>(i + k)] - line[static_cast<std::size_t>(i)];
        }
      }
    }
  }
  return img;
}

// Uneven light: the left edge at `left` and the right edge at `right` of full brightness,
// shading linearly between them.
inline GreyImage Shade(GreyImage img, double left, double right) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      double f = left + (right - left) * x / std::max(1, img.width - 1);
      img.at(x, y) = static_cast<std::uint8_t>(std::lround(img.at(x, y) * f));
    }
  return img;
}

// A Leptonica image of the grey image (8 bits), to be destroyed by the caller.
inline PIX* ToPix(const GreyImage& img) {
  PIX* pix = pixCreate(img.width, img.height, 8);
  l_uint32* data = pixGetData(pix);
  int wpl = pixGetWpl(pix);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) SET_DATA_BYTE(data + y * wpl, x, img.at(x, y));
  return pix;
}

// The image in colour: paper tinted by (r, g, b) shares of white, ink kept dark.
inline PIX* ToColourPix(const GreyImage& img, double r, double g, double b) {
  PIX* pix = pixCreate(img.width, img.height, 32);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      int v = img.at(x, y);
      pixSetRGBPixel(pix, x, y, static_cast<l_int32>(v * r), static_cast<l_int32>(v * g),
                     static_cast<l_int32>(v * b));
    }
  return pix;
}

// The bytes of `pix` written as `format` (IFF_PNG, IFF_JFIF_JPEG with `quality`, IFF_PNM,
// IFF_TIFF_ZIP ...); `pix` is destroyed.
inline std::string Encode(PIX* pix, int format, int quality = 75) {
  l_uint8* data = nullptr;
  size_t size = 0;
  l_ok failed = 1;
  if (format == IFF_JFIF_JPEG)
    failed = pixWriteMemJpeg(&data, &size, pix, quality, 0);
  else
    failed = pixWriteMem(&data, &size, pix, format);
  pixDestroy(&pix);
  std::string out;
  if (!failed && data) out.assign(reinterpret_cast<const char*>(data), size);
  lept_free(data);
  return out;
}

// A TIFF file holding every image as a page.
inline std::string MultipageTiff(const std::vector<GreyImage>& pages) {
  PIXA* pixa = pixaCreate(0);
  for (const GreyImage& p : pages) pixaAddPix(pixa, ToPix(p), L_INSERT);
  l_uint8* data = nullptr;
  size_t size = 0;
  std::string out;
  if (!pixaWriteMemMultipageTiff(&data, &size, pixa) && data)
    out.assign(reinterpret_cast<const char*>(data), size);
  lept_free(data);
  pixaDestroy(&pixa);
  return out;
}

// The image through JPEG at `quality` and back.
inline GreyImage Jpeg(const GreyImage& img, int quality) {
  std::string bytes = Encode(ToPix(img), IFF_JFIF_JPEG, quality);
  PIX* pix = pixReadMem(reinterpret_cast<const l_uint8*>(bytes.data()), bytes.size());
  GreyImage out(img.width, img.height);
  if (!pix) return out;
  PIX* grey = pixConvertTo8(pix, 0);
  l_uint32* data = pixGetData(grey);
  int wpl = pixGetWpl(grey);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      out.at(x, y) = static_cast<std::uint8_t>(GET_DATA_BYTE(data + y * wpl, x));
  pixDestroy(&grey);
  pixDestroy(&pix);
  return out;
}

}  // namespace mcexam::scan::testing
