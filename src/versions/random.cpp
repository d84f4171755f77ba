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

namespace {

// The draws of RanFill are worked out a batch at a time: first the states of both
// generators (eight independent chains each, a state being the one eight steps before it
// times the multiplier to the eighth power) and the table index of every selecting state,
// none of which depends on the table, so that the compiler can use vector instructions;
// then the table is read and written in the order of the draws.
constexpr int kBatch = 64;

// The multiplier to the power k, modulo 2^32: k steps in one (the residue modulo 2^31 of a
// product depends only on the factors modulo 2^31).
constexpr std::uint32_t Power(std::uint32_t a, int k) {
  std::uint32_t p = 1;
  for (int i = 0; i < k; ++i) p *= a;
  return p;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define MCEXAM_DRAW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define MCEXAM_DRAW_LOOP
#endif

// The next b states (b <= kBatch) of the generator in `state` with multiplier a, into s;
// `state` becomes the last of them.
MCEXAM_DRAW_LOOP void States(std::int32_t& state, std::uint32_t a, std::uint32_t a8, int b,
                             std::int32_t* s) {
  std::int32_t x = state;
  const int first = b < 8 ? b : 8;
  for (int i = 0; i < first; ++i) s[i] = x = Step(x, a);
  for (int i = 8; i < b; ++i) s[i] = Step(s[i - 8], a8);
  state = s[b - 1];
}

// The table index of each of the b selecting states in s (b <= kBatch), into index.
MCEXAM_DRAW_LOOP void Indices(const std::int32_t* s, int b, int* index) {
  int any = 0;
  for (int i = 0; i < b; ++i) {
    double X = static_cast<double>(s[i]) * D + 1.0;
    int I = static_cast<int>(X);
    double below = X - static_cast<double>(I);      // exact
    double above = static_cast<double>(I + 1) - X;  // exact
    index[i] = I;
    any |= (below < static_cast<double>(T2)) | (above < static_cast<double>(T1));
  }
  if (!any) [[likely]]
    return;
  // A state near an index boundary, seldom met: the batch again, one draw at a time.
  for (int i = 0; i < b; ++i) index[i] = TableIndex(s[i]);
}

}  // namespace

void RanFill(RandomState& g, Span1<std::int32_t> out, int n) {
  if (n > out.size()) IndexOutOfRange();
  // Each draw: step the selecting generator, hand out the table entry it selects less the
  // offset, step the filling generator into that entry.
  static constexpr std::uint32_t kFill8 = Power(kFillMultiplier, 8);
  static constexpr std::uint32_t kSelect8 = Power(kSelectMultiplier, 8);
  std::int32_t* next = out.data();
  std::int32_t* tab = g.ITAB.data();
  std::int32_t ys[kBatch], xs[kBatch];
  int index[kBatch];
  for (int done = 0; done < n;) {
    const int b = n - done < kBatch ? n - done : kBatch;
    States(g.JY, kSelectMultiplier, kSelect8, b, ys);
    States(g.JX, kFillMultiplier, kFill8, b, xs);
    Indices(ys, b, index);  // 1..127
    for (int i = 0; i < b; ++i) {
      next[done + i] = tab[index[i] - 1] - kOutputOffset;
      tab[index[i] - 1] = xs[i];
    }
    done += b;
  }
}

int RandomIndex(std::int32_t s) { return TableIndex(s); }

}  // namespace mcexam
