#include "platform/gfx/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {
namespace {

constexpr uint32_t kRgb = 0xFFFFFF;

// The generic evaluation: the result is the union of the code's minterms, each the AND of P, S
// and D or their complements. With the masks taken out of the loop the body is branch-free, so
// the compiler vectorises it.
void GenericRow(uint8_t rop, uint32_t* __restrict d, const uint32_t* __restrict s,
                const uint32_t* __restrict p, int n) {
  uint32_t m[8];
  for (int i = 0; i < 8; ++i) m[i] = (rop >> i) & 1 ? ~0u : 0u;
  const bool has_s = s != nullptr, has_p = p != nullptr;
  for (int i = 0; i < n; ++i) {
    const uint32_t P = has_p ? p[i] : 0, S = has_s ? s[i] : 0, D = d[i];
    const uint32_t nP = ~P, nS = ~S, nD = ~D;
    uint32_t r = (m[0] & nP & nS & nD) | (m[1] & nP & nS & D) | (m[2] & nP & S & nD) |
                 (m[3] & nP & S & D) | (m[4] & P & nS & nD) | (m[5] & P & nS & D) |
                 (m[6] & P & S & nD) | (m[7] & P & S & D);
    d[i] = r & kRgb;
  }
}

// Unpacks n bits of a 1-bit row from bit x into 32-bit values: set bits become on, clear bits off.
void Unpack(const uint8_t* row, int x, int n, uint32_t on, uint32_t off, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    int bx = x + i;
    out[i] = (row[bx >> 3] & (0x80 >> (bx & 7))) ? on : off;
  }
}

// Packs n values (bit 0 decides) into a 1-bit row from bit x.
void Pack(const uint32_t* in, int n, uint8_t* row, int x) {
  for (int i = 0; i < n; ++i) {
    int bx = x + i;
    uint8_t bit = static_cast<uint8_t>(0x80 >> (bx & 7));
    if (in[i] & 1) {
      row[bx >> 3] |= bit;
    } else {
      row[bx >> 3] &= static_cast<uint8_t>(~bit);
    }
  }
}

}  // namespace

void Raster::RopRow(uint8_t rop, uint32_t* __restrict d, const uint32_t* __restrict s,
                    const uint32_t* __restrict p, int n) {
  switch (rop) {
    case kRopSrcCopy:
      std::memmove(d, s, size_t(n) * 4);
      return;
    case kRopSrcAnd:
      for (int i = 0; i < n; ++i) d[i] &= s[i];
      return;
    case kRopSrcInvert:
      for (int i = 0; i < n; ++i) d[i] ^= s[i];
      return;
    case kRopSrcPaint:
      for (int i = 0; i < n; ++i) d[i] |= s[i];
      return;
    case kRopDstAndNotSrc:
      for (int i = 0; i < n; ++i) d[i] &= ~s[i] & kRgb;
      return;
    case kRopNotSrcCopy:
      for (int i = 0; i < n; ++i) d[i] = ~s[i] & kRgb;
      return;
    case kRopPatCopy:
      std::memcpy(d, p, size_t(n) * 4);
      return;
    case kRopPatInvert:
      for (int i = 0; i < n; ++i) d[i] ^= p[i];
      return;
    case kRopPatAnd:
      for (int i = 0; i < n; ++i) d[i] &= p[i];
      return;
    case kRopDstOrPat:
      for (int i = 0; i < n; ++i) d[i] |= p[i];
      return;
    case kRopDstInvert:
      for (int i = 0; i < n; ++i) d[i] = ~d[i] & kRgb;
      return;
    case kRopBlack:
      std::fill(d, d + n, 0u);
      return;
    case kRopWhite:
      std::fill(d, d + n, kRgb);
      return;
    case kRopSrcWherePat:  // D ^ (P & (S ^ D))
      for (int i = 0; i < n; ++i) d[i] ^= p[i] & (s[i] ^ d[i]);
      return;
    case kRopPatWhereSrc:  // D ^ (S & (P ^ D))
      for (int i = 0; i < n; ++i) d[i] ^= s[i] & (p[i] ^ d[i]);
      return;
    case kRopPatWhereNotSrc:  // P ^ (S & (D ^ P))
      for (int i = 0; i < n; ++i) d[i] = p[i] ^ (s[i] & (d[i] ^ p[i]));
      return;
    case kRopMaskWherePat:  // D & (S | ~P)
      for (int i = 0; i < n; ++i) d[i] &= (s[i] | ~p[i]) & kRgb;
      return;
    case kRopSrcAndPatOr:
      for (int i = 0; i < n; ++i) d[i] |= s[i] & p[i];
      return;
    case 0xAA:  // D: nothing changes
      return;
    default:
      GenericRow(rop, d, s, p, n);
  }
}

void Raster::Run(const Transfer& t, std::span<const Box> boxes) {
  if (!t.dst || boxes.empty()) return;
  const uint8_t rop = t.rop;
  if (rop == 0xAA) return;
  const bool use_s = RopUsesSource(rop);
  const bool use_p = RopUsesPattern(rop);
  if ((use_s && !t.src) || (use_p && !t.pattern)) return;
  const bool dst_mono = t.dst->IsMono();
  const Surface* src = use_s ? t.src : nullptr;

  int max_w = 0;
  Box all = boxes[0];
  for (const Box& b : boxes) {
    max_w = std::max(max_w, b.Width());
    all = {std::min(all.l, b.l), std::min(all.t, b.t), std::max(all.r, b.r), std::max(all.b, b.b)};
  }

  // A transfer within one surface reads pixels it may already have written. With one box, the
  // rows are taken in the right order and each source row is read before its destination row
  // is written; with several boxes, the source is copied first.
  std::unique_ptr<Surface> snapshot;
  int sdx = t.src_dx, sdy = t.src_dy;
  bool bottom_up = false;
  if (src && src == t.dst) {
    if (boxes.size() == 1) {
      bottom_up = sdy < 0;
    } else {
      Box sb = all.Offset(sdx, sdy);
      snapshot = Surface::Create(src->Width(), sb.Height(), src->Bpp());
      if (!snapshot) return;
      for (int y = 0; y < sb.Height(); ++y)
        std::memcpy(snapshot->Row1(y), src->Row1(sb.t + y), src->Stride());
      // The copy keeps whole rows, so x stays as it was; only y moves.
      src = snapshot.get();
      sdy -= sb.t;
    }
  }
  std::vector<uint32_t> sbuf, pbuf, dbuf;  // rows converted for the operation
  const bool direct_s = src && !src->IsMono() && !dst_mono && src != t.dst;
  if (src && !direct_s) sbuf.resize(max_w);
  if (use_p) pbuf.resize(max_w);
  if (dst_mono) dbuf.resize(max_w);
  // A solid pattern is one row for the whole call.
  const bool solid_p = use_p && t.pattern->solid;
  if (solid_p) std::fill(pbuf.begin(), pbuf.end(), t.pattern->px[0][0]);
  // Otherwise the pattern's 8 rows are laid out once per horizontal phase that the boxes need,
  // each as wide as the widest box, so that a row of pattern is a pointer.
  std::vector<uint32_t> prows[8];
  auto pattern_row = [&](int phase, int py) -> const uint32_t* {
    std::vector<uint32_t>& rows = prows[phase];
    if (rows.empty()) {
      rows.resize(size_t(max_w) * 8);
      for (int r = 0; r < 8; ++r)
        for (int i = 0; i < max_w; ++i)
          rows[size_t(r) * max_w + i] = t.pattern->px[r][(phase + i) & 7];
    }
    return rows.data() + size_t(py) * max_w;
  };

  for (const Box& b : boxes) {
    const int n = b.Width();
    if (n <= 0) continue;
    for (int k = 0; k < b.Height(); ++k) {
      const int y = bottom_up ? b.b - 1 - k : b.t + k;
      const uint32_t* s = nullptr;
      if (src) {
        const int sy = y + sdy, sx = b.l + sdx;
        if (direct_s) {
          s = src->Row32(sy) + sx;
        } else if (src->IsMono()) {
          if (dst_mono) {
            Unpack(src->Row1(sy), sx, n, kRgb, 0, sbuf.data());
          } else {
            Unpack(src->Row1(sy), sx, n, t.dst_background, t.dst_text, sbuf.data());
          }
          s = sbuf.data();
        } else if (dst_mono) {
          const uint32_t* row = src->Row32(sy) + sx;
          const uint32_t bk = t.src_background & kRgb;
          for (int i = 0; i < n; ++i) sbuf[i] = (row[i] & kRgb) == bk ? kRgb : 0;
          s = sbuf.data();
        } else {  // same 32-bit surface: read the source row before writing
          std::memcpy(sbuf.data(), src->Row32(sy) + sx, size_t(n) * 4);
          s = sbuf.data();
        }
      }
      const uint32_t* p = nullptr;
      if (use_p) {
        if (solid_p) {
          p = pbuf.data();
        } else {
          const int py = ((y - t.pattern_origin.y) % 8 + 8) % 8;
          const int phase = ((b.l - t.pattern_origin.x) % 8 + 8) % 8;
          p = pattern_row(phase, py);
        }
      }
      if (dst_mono) {
        uint8_t* row = t.dst->Row1(y);
        Unpack(row, b.l, n, kRgb, 0, dbuf.data());
        RopRow(rop, dbuf.data(), s, p, n);
        Pack(dbuf.data(), n, row, b.l);
      } else {
        RopRow(rop, t.dst->Row32(y) + b.l, s, p, n);
      }
    }
  }
}

}  // namespace gfx
