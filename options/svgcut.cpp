/*
 * Turns a cut into an SVG text with one closed outline path per piece, and can write it to disk.
 * The text is built front to back in one string: header, title, the optional picture as an
 * embedded JPEG, then the outlines, which come later so that they paint over the picture. Width,
 * height and viewBox share the cut's numbers, so loop points go in unscaled.
 */
#include "options/svgcut.h"

#include <cstdio>
#include <vector>

#include "cutting/cut.h"
#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "options/outlinetrace.h"
#include "platform/sys/codepage.h"
#include "puzzle/jpegcodec.h"

namespace {

constexpr int kPictureQuality = 90;

// Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above and pass
// unchanged. The cast keeps them from counting as negative where char is signed. Line breaks are
// dropped too.
std::string XmlEscaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left, padded with zero bits: the single byte 0x4D becomes "TQ==".
  if (i < bytes.size()) {
    uint32_t v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// Replaces what *svg held. When the picture can't be encoded, *svg is left with the unfinished
// text, so use it only on success.
Status MakeSvgCut(const CutResult& cut, const SvgCutOptions& options, std::string* svg) {
  std::string& s = *svg;
  s.clear();
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
                "width=\"%dpx\" height=\"%dpx\" viewBox=\"0 0 %d %d\">\n",
                cut.width, cut.height, cut.width, cut.height);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += buf;
  s += "<title>" + XmlEscaped(plat::Utf8From1252(options.title.c_str())) + "</title>\n";
  if (options.picture != nullptr && options.picture->Ok()) {
    std::vector<uint8_t> jpeg;
    Status st = EncodeJpegToMemory(*options.picture, nullptr, jpeg, kPictureQuality, 0, nullptr);
    if (st.Failed()) return st;
    std::snprintf(buf, sizeof buf, "<image x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" ", cut.width,
                  cut.height);
    s += buf;
    s += "xlink:href=\"data:image/jpeg;base64,";
    s += Base64(jpeg);
    s += "\"/>\n";
  }
  std::snprintf(buf, sizeof buf,
                "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"%g\" "
                "stroke-linejoin=\"round\">\n",
                options.line_width);
  s += buf;
  for (int n = 0; n < static_cast<int>(cut.pieces.size()); n++) {
    const OutlineLoops loops = TracePieceAtHome(cut, n);
    std::snprintf(buf, sizeof buf, "<path id=\"piece%d\" d=\"", n);
    s += buf;
    // All loops of a piece share one path. The points (0,0), (5,0), (5,5) give "M0 0 L5 0 L5 5 Z",
    // where Z draws the closing side.
    for (const auto& loop : loops) {
      for (size_t i = 0; i < loop.size(); i++) {
        std::snprintf(buf, sizeof buf, "%s%d %d", i == 0 ? "M" : " L", loop[i].x, loop[i].y);
        s += buf;
      }
      s += " Z";
    }
    s += "\"/>\n";
  }
  s += "</g>\n</svg>\n";
  return Status();
}

// The text is complete before path is touched, so a failed encoding writes nothing.
Status SaveSvgCut(const CutResult& cut, const SvgCutOptions& options, const char* path) {
  std::string svg;
  Status st = MakeSvgCut(cut, options, &svg);
  if (st.Failed()) return st;
  return WriteFileAtomic(path, svg.data(), static_cast<long>(svg.size()));
}
