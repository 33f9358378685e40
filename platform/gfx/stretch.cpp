#include "platform/gfx/stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gfx {
namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;

// Source index under the centre of destination pixel i of n, for m source pixels from s0.
int NearestIndex(int i, int n, int m, int s0) {
  int j = static_cast<int>((int64_t(2 * i + 1) * m) / (int64_t(2) * n));
  return s0 + std::clamp(j, 0, m - 1);
}

// The source pixels and weights (summing to kOne) that make destination pixel i.
struct Taps {
  std::vector<int> first;   // per destination pixel: first tap index
  std::vector<int> count;   // number of taps
  std::vector<int> index;   // source index of each tap
  std::vector<int> weight;  // weight of each tap
};

Taps MakeTaps(int from, int to, int n, int m, int s0) {
  Taps t;
  for (int i = from; i < to; ++i) {
    t.first.push_back(static_cast<int>(t.index.size()));
    const size_t before = t.index.size();
    if (n < m) {
      // Area average: destination pixel i covers [i*m/n, (i+1)*m/n) of the source.
      const double a = double(i) * m / n, b = double(i + 1) * m / n;
      int j0 = static_cast<int>(std::floor(a)), j1 = static_cast<int>(std::ceil(b));
      for (int j = j0; j < j1; ++j) {
        double cover = std::min(b, double(j + 1)) - std::max(a, double(j));
        if (cover <= 0) continue;
        t.index.push_back(s0 + std::clamp(j, 0, m - 1));
        t.weight.push_back(static_cast<int>(std::lround(cover * n / m * kOne)));
      }
    } else {
      // Bilinear between the two source pixels around the destination pixel's centre.
      const double c = (i + 0.5) * m / n - 0.5;
      int j = static_cast<int>(std::floor(c));
      const double f = c - j;
      const int w1 = static_cast<int>(std::lround(f * kOne));
      t.index.push_back(s0 + std::clamp(j, 0, m - 1));
      t.weight.push_back(kOne - w1);
      if (w1) {
        t.index.push_back(s0 + std::clamp(j + 1, 0, m - 1));
        t.weight.push_back(w1);
      }
    }
    // Rounding may leave the sum a little off one; the largest tap takes the difference.
    int sum = 0;
    size_t big = before;
    for (size_t k = before; k < t.index.size(); ++k) {
      sum += t.weight[k];
      if (t.weight[k] > t.weight[big]) big = k;
    }
    t.weight[big] += kOne - sum;
    t.count.push_back(static_cast<int>(t.index.size() - before));
  }
  return t;
}

}  // namespace

void Stretch::Nearest(const Surface& src, const Box& sb, int dst_w, int dst_h, const Box& part,
                      Surface* out) {
  if (sb.Empty() || dst_w <= 0 || dst_h <= 0 || part.Empty()) return;
  std::vector<int> xs(part.Width());
  for (int i = 0; i < part.Width(); ++i)
    xs[i] = std::clamp(NearestIndex(part.l + i, dst_w, sb.Width(), sb.l), 0, src.Width() - 1);
  for (int k = 0; k < part.Height(); ++k) {
    const int sy =
        std::clamp(NearestIndex(part.t + k, dst_h, sb.Height(), sb.t), 0, src.Height() - 1);
    if (src.IsMono()) {
      for (int i = 0; i < part.Width(); ++i) out->SetBit(i, k, src.Bit(xs[i], sy));
    } else {
      const uint32_t* row = src.Row32(sy);
      uint32_t* dst = out->Row32(k);
      for (int i = 0; i < part.Width(); ++i) dst[i] = row[xs[i]];
    }
  }
}

void Stretch::Smooth(const Surface& src, const Box& sb, int dst_w, int dst_h, const Box& part,
                     Surface* out) {
  if (sb.Empty() || dst_w <= 0 || dst_h <= 0 || part.Empty() || src.IsMono()) return;
  // Source reads are kept inside the surface by clamping the box.
  const Box box = sb.Intersect(src.Bounds());
  if (box.Empty()) return;
  const Taps tx = MakeTaps(part.l, part.r, dst_w, sb.Width(), sb.l);
  const Taps ty = MakeTaps(part.t, part.b, dst_h, sb.Height(), sb.t);
  auto clampx = [&](int x) { return std::clamp(x, box.l, box.r - 1); };
  auto clampy = [&](int y) { return std::clamp(y, box.t, box.b - 1); };
  // Only the source columns the window needs are accumulated.
  int c0 = box.r, c1 = box.l;
  for (int x : tx.index) c0 = std::min(c0, clampx(x)), c1 = std::max(c1, clampx(x) + 1);
  const int cols = c1 - c0;
  // Each horizontal tap as its offset into the accumulated row, clamped once for all rows.
  std::vector<int> xoff(tx.index.size());
  for (size_t t = 0; t < tx.index.size(); ++t) xoff[t] = (clampx(tx.index[t]) - c0) * 4;
  std::vector<uint32_t> acc(size_t(cols) * 4);
  std::vector<uint16_t> mid(size_t(cols) * 4);
  for (int k = 0; k < part.Height(); ++k) {
    // Vertical pass: a weighted sum of source rows, per channel, in 8.14 fixed point.
    std::fill(acc.begin(), acc.end(), 0u);
    for (int q = 0; q < ty.count[k]; ++q) {
      const int tap = ty.first[k] + q;
      const uint32_t w = static_cast<uint32_t>(ty.weight[tap]);
      const uint8_t* row =
          reinterpret_cast<const uint8_t*>(src.Row32(clampy(ty.index[tap]))) + c0 * 4;
      uint32_t* a = acc.data();
      for (int i = 0; i < cols * 4; ++i) a[i] += w * row[i];
    }
    // Down to 8.8 so the horizontal sum fits in 32 bits.
    for (int i = 0; i < cols * 4; ++i) mid[i] = static_cast<uint16_t>((acc[i] + 32) >> 6);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out->Row32(k));
    for (int i = 0; i < part.Width(); ++i) {
      uint32_t sum[3] = {0, 0, 0};
      const int end = tx.first[i] + tx.count[i];
      for (int tap = tx.first[i]; tap < end; ++tap) {
        const uint32_t w = static_cast<uint32_t>(tx.weight[tap]);
        const uint16_t* m = mid.data() + xoff[tap];
        for (int ch = 0; ch < 3; ++ch) sum[ch] += w * m[ch];
      }
      for (int ch = 0; ch < 3; ++ch)
        dst[i * 4 + ch] =
            static_cast<uint8_t>(std::min<uint32_t>(255, (sum[ch] + (1u << 21)) >> 22));
      dst[i * 4 + 3] = 0;
    }
  }
}

}  // namespace gfx
