// The random number generator: a filling and a selecting multiplicative congruential
// generator modulo 2^31, combined through a shuffle table of 128 entries. Every step is
// defined on 32-bit two's-complement integers and on IEEE double and single precision, so
// the stream is the same on every machine.
#include "versions/random.h"

#include <array>
#include <bit>
#include <cstdint>

namespace mcexam {
namespace {

constexpr std::uint32_t kFillMultiplier = 65549;
constexpr std::uint32_t kSelectMultiplier = 65539;
constexpr std::int32_t kOutputOffset = 4096;

// x <- (a * x) mod 2^31: the low 32 bits of the product with bit 31 cleared, which is the
// non-negative residue also for a negative x.
inline std::int32_t Step(std::int32_t x, std::uint32_t a) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) * a) & 0x7FFFFFFFu);
}

// Index scale and the two thresholds, from their exact bit patterns.
constexpr double D = std::bit_cast<double>(std::uint64_t{0x3E6FBFFD10019675});
constexpr float T1 = std::bit_cast<float>(std::uint32_t{0x36604DCA});
constexpr float T2 = std::bit_cast<float>(std::uint32_t{0x376072EE});

template <std::size_t N>
constexpr std::array<float, N> FromBits(const std::array<std::uint32_t, N>& bits) {
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = std::bit_cast<float>(bits[i]);
  return out;
}

// Correction tables: AI1(k) belongs to the index boundary between k and k + 1, AI2(k) to
// the boundary between 80 + k and 81 + k. Stored 0-based: element k - 1 is entry k.
constexpr std::array<float, 80> kAI1 = FromBits(std::array<std::uint32_t, 80>{
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x314BDEB4,
    0x375E5D5E, 0x373EAE10, 0x371EFEB3, 0x36FE9EC5, 0x36BF4023, 0x367FC302, 0x360105BE, 0x33121CD9,
    0x375EE2BA, 0x373F336C, 0x371F8413, 0x36FFA983, 0x36C04AE1, 0x3680EC3F, 0x36031B36, 0x338BBDE0,
    0x375F6821, 0x373FB8C8, 0x37200973, 0x37005A20, 0x36C1559D, 0x3681F6FB, 0x360530B3, 0x33CE6D55,
    0x375FED7D, 0x37403E2F, 0x37208ED0, 0x3700DF7F, 0x36C2605B, 0x368301B7, 0x3607462B, 0x34088E6C,
    0x376072D8, 0x3740C38B, 0x3721142F, 0x370164DE, 0x36C36B1A, 0x36840C76, 0x36095BA7, 0x3429E620,
    0xB5E04DCA, 0x374148E7, 0x3721998E, 0x3701EA3D, 0x36C475D8, 0x36851734, 0x360B7124, 0x344B3DE1,
    0xB5DC22D1, 0x3741CE4D, 0x37221EED, 0x37026F9C, 0x36C58094, 0x368621F2, 0x360D86A0, 0x346C959C,
    0xB5D7F7D8, 0x374253A9, 0x3722A44C, 0x3702F4FB, 0x36C68B52, 0x36872CB0, 0x360F9C1D, 0x3486F6AB,
});
constexpr std::array<float, 46> kAI2 = FromBits(std::array<std::uint32_t, 46>{
    0xB5D3CCE7, 0x3742D905, 0x372329AB, 0x37037A59, 0x36C79611, 0x3688376F, 0x3611B199, 0x3497A288,
    0xB5CFA1EE, 0x37435E61, 0x3723AF0A, 0x3703FFB8, 0x36C8A0CF, 0x3689422D, 0x3613C716, 0x34A84E66,
    0xB5CB76F5, 0x3743E3C8, 0x37243469, 0x37048518, 0x36C9AB8D, 0x368A4CEB, 0x3615DC92, 0x34B8FA43,
    0xB5C74C05, 0x37446924, 0x3724B9C7, 0x37050A76, 0x36CAB649, 0x368B57A7, 0x3617F20B, 0x34C9A620,
    0xB5C3210C, 0xB6604DCA, 0x37253F26, 0x37058FD5, 0x36CBC107, 0x368C6266, 0x361A0787, 0x34DA51FA,
    0xB5BEF613, 0xB65E384D, 0x3725C485, 0x37061534, 0x36CCCBC6, 0x368D6D24,
});

inline float AI1(int k) { return kAI1.at(static_cast<std::size_t>(k - 1)); }
inline float AI2(int k) { return kAI2.at(static_cast<std::size_t>(k - 1)); }

// The rare correction near an index boundary (kept out of line: the plain path is the hot
// one). X - I and (I + 1) - X are exact in double precision; F and G are their single
// precision roundings, compared in single precision.
[[gnu::noinline]] int CorrectIndex(double X, int I) {
  float F = static_cast<float>(static_cast<double>(I + 1) - X);
  if (F < T1) {
    if ((I <= 80 && F < -AI1(I)) || (I > 80 && F < -AI2(I - 80))) ++I;
    return I;
  }
  float G = static_cast<float>(X - static_cast<double>(I));
  if (I == 1) return I;
  if ((I <= 81 && G <= AI1(I - 1)) || (I > 81 && G <= AI2(I - 81))) --I;
  return I;
}

// The table index for selecting state s (the body of RandomIndex, inlined into the draws).
inline int TableIndex(std::int32_t s) {
  // Product and sum each rounded to double (the build never fuses them).
  double X = static_cast<double>(s) * D + 1.0;
  int I = static_cast<int>(X);
  double below = X - static_cast<double>(I);      // exact
  double above = static_cast<double>(I + 1) - X;  // exact
  if (below < static_cast<double>(T2) || above < static_cast<double>(T1)) [[unlikely]] {
    I = CorrectIndex(X, I);
  }
  return I;
}

}  // namespace

void RanSet(RandomState& g, std::int32_t ix, std::int32_t iy) {
  g.JX = ix;
  g.JY = iy;  // the selecting generator is not stepped here
  for (int j = 1; j <= 128; ++j) {
    g.JX = Step(g.JX, kFillMultiplier);
    g.ITAB(j) = g.JX;
  }
}

std::int32_t RanNext(RandomState& g) {
  std::int32_t r;
  RanFill(g, Span1<std::int32_t>(&r, 1), 1);
  return r;
}

void RanFill(RandomState& g, Span1<std::int32_t> out, int n) {
  if (n > out.size()) IndexOutOfRange();
  // Each draw: step the selecting generator, hand out the table entry it selects less the
  // offset, step the filling generator into that entry. Both are held in registers.
  std::int32_t* next = out.data();
  std::int32_t jx = g.JX;
  std::int32_t jy = g.JY;
  std::int32_t* tab = g.ITAB.data();
  for (int i = 0; i < n; ++i) {
    jy = Step(jy, kSelectMultiplier);
    int j = TableIndex(jy);  // 1..127
    next[i] = tab[j - 1] - kOutputOffset;
    jx = Step(jx, kFillMultiplier);
    tab[j - 1] = jx;
  }
  g.JX = jx;
  g.JY = jy;
}

int RandomIndex(std::int32_t s) { return TableIndex(s); }

}  // namespace mcexam
