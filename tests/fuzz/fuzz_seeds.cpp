// Writes the starting inputs of the fuzz targets whose seeds our own writers make (saved games,
// pictures of every layout, dictionaries, dialog descriptions) into <folder>/<target>/. The
// checked-in corpus beside it holds the fixtures and every input that once failed.
#include <gif_lib.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/dictionarycompiler.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/png.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/savedgame.h"
#include "scores/certificate.h"
#include "scores/encrbits.h"
#include "scores/giftranking.h"
#include "scores/rankingtext.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set once by main before anything is written; Write puts its target folders below it and Tiff its
// passing file.
std::string g_root;

// A prefix of 0 or more becomes one byte in front of the content, for targets that take their mode
// from the first byte, as the jpeg target does; the default -1 adds nothing. The target's folder
// is made on demand, and a file of the same name is replaced.
void Write(const char* target, const char* name, const Bytes& bytes, int prefix = -1) {
  const fs::path dir = fs::path(g_root) / target;
  fs::create_directories(dir);
  Bytes out;
  if (prefix >= 0) out.push_back(static_cast<uint8_t>(prefix));
  out.insert(out.end(), bytes.begin(), bytes.end());
  if (FILE* f = std::fopen((dir / name).c_str(), "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
}

// Each channel follows its own pattern, so that swapped channels or axes give a different picture.
// At 9 by 7 the largest values are 8 * 16 = 128, 6 * 16 = 96 and (8 ^ 6) * 8 = 112, all within a
// byte.
std::unique_ptr<gfx::Surface> Picture(int w, int h) {
  auto s = gfx::Surface::Create(w, h, 32);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) s->Set(x, y, gfx::MakePixel(x * 16, y * 16, (x ^ y) * 8));
  return s;
}

// giflib's output callback: UserData is the pointer given to EGifOpen, here the byte vector.
// Returning n tells giflib that everything was written.
int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// The vector must outlive the giflib handle, which appends to it through GifWrite up to the
// closing call.
Bytes Gif() {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) return out;
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
  // giflib accepts only a power of two as the number of colours, hence four. EGifPutScreenDesc
  // keeps a copy, so this map stays ours to free.
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, 4, 4, 2, 0, map);
  EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
  for (int y = 0; y < 4; y++) {
    // The first three columns use colours 0 to 2 and the last runs through y, so colour 3 appears
    // only in the bottom right corner.
    GifPixelType row[4] = {0, 1, 2, static_cast<GifPixelType>(y & 3)};
    EGifPutLine(gif, row, 4);
  }
  // Closing writes the end of the GIF through GifWrite, so the bytes are complete only after this
  // call.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// Goes through a real file: libtiff writes seed.tif straight into g_root, which must therefore
// exist already, and the bytes are read back and the file removed.
Bytes Tiff() {
  const std::string path = g_root + "/seed.tif";
  if (TIFF* t = TIFFOpen(path.c_str(), "w")) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // As many rows as the picture has, so all 48 bytes of pixels lie in one strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
    for (uint32_t y = 0; y < 4; y++) {
      uint8_t row[12];
      // Four pixels of three samples; the largest value is 11 * 20 + 3 = 223, so nothing wraps.
      for (int k = 0; k < 12; k++) row[k] = static_cast<uint8_t>(k * 20 + y);
      TIFFWriteScanline(t, row, y, 0);
    }
    // The directory is written at the latest on closing, so the file may be read back only from
    // here on.
    TIFFClose(t);
  }
  Bytes out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // An int holds the result, so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  std::remove(path.c_str());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  g_root = argv[1];
  fs::create_directories(g_root);

  // Pictures: every BMP depth, an RLE bitmap, PNG, GIF, TIFF and JPEG.
  auto picture = Picture(9, 7);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    Bytes bmp;
    // A depth the encoder refuses only loses its own seeds; the others are still written.
    if (gfx::Dib::EncodeFile(*picture, bpp, nullptr, &bmp) != gfx::GfxStatus::kOk) continue;
    const std::string name = "bmp" + std::to_string(bpp);
    Write("bmp", name.c_str(), bmp);
    // For this target 0 goes before BMP bytes and 1 before PNG bytes.
    Write("clipboard_picture", name.c_str(), bmp, 0);
  }
  {
    // Written by hand: pixels start at 14 + 40 + 8 = 62, the size is 4 by 2 at 8 bits, and
    // compression 1 is RLE8.
    Bytes rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0, 40, 0, 0,
                 0,   4,   0, 0, 0, 2, 0, 0, 0, 1, 0,           8, 0, 1, 0,  0, 0};
    // Fills the 34 bytes above with zeros up to 50; the next four complete the 54 bytes of the two
    // headers.
    rle.resize(14 + 40 - 4, 0);
    rle.insert(rle.end(), {2, 0, 0, 0});  // two colours used
    // Palette entries are stored blue, green, red, unused: red, then green. They end at byte 62,
    // where the header says the pixels begin.
    rle.insert(rle.end(), {0, 0, 255, 0, 0, 255, 0, 0});
    // Two pixels of colour 1, then three literal ones (1, 0, 1) with a padding byte to keep the
    // count even, end of line, four pixels of colour 1, end of bitmap.
    rle.insert(rle.end(), {2, 1, 0, 3, 1, 0, 1, 0, 0, 0, 4, 1, 0, 1});
    Write("bmp", "rle8", rle);
    Write("clipboard_picture", "rle8", rle, 0);
  }
  Bytes png;
  if (gfx::Png::Encode(*picture, &png) == gfx::GfxStatus::kOk) {
    Write("picture_bridge", "png", png);
    Write("clipboard_picture", "png", png, 1);
  }
  Write("picture_bridge", "gif", Gif());
  Write("picture_bridge", "tiff", Tiff());
  BmpMem bitmap(Picture(40, 24));
  for (unsigned flags : {0u, static_cast<unsigned>(kJpegOptimise)}) {
    Bytes jpeg;
    if (EncodeJpegToMemory(bitmap, nullptr, jpeg, 60, flags, nullptr).Failed()) continue;
    // The jpeg target splits this byte: 0x85 is 133, so 133 % 3 = 1 picks 256 colours, 133 / 3 % 8
    // = 4 the preview flag, and bit 0x80 the box. Bit 0x40, in 0x44 and 0x4D, adds the BMP and
    // palette calls.
    for (int mode : {0x00, 0x01, 0x02, 0x44, 0x85, 0x4D}) {
      // The mode appears in decimal, so 0x85 without flags gives "jpeg0_133".
      const std::string name = "jpeg" + std::to_string(flags) + "_" + std::to_string(mode);
      Write("jpeg", name.c_str(), jpeg, mode);
    }
  }

  // Saved games: plain, with a password check, boxes and pieces.
  {
    SavedGame g;
    g.name = "Game";
    g.puzzle_path = "ladybird.puz";
    g.player = "Ann";
    g.header_text = "/Title:Ladybird/SZW:1600x1000/Options:3/BoxNames:0,Box,7";
    g.seed = 1234;
    for (int k = 0; k < 4; k++) {
      SavedPiece p;
      g.pieces.push_back(p);
      // The order is the reverse of the pieces: 3, 2, 1, 0.
      g.order.push_back(static_cast<int16_t>(3 - k));
    }
    Write("savedgame", "plain", EncodeSavedGame(g));
    BYTES check;
    // The savedgame target tries this same word against the stored check.
    if (MakePasswordCheck("secret", check).Ok()) {
      g.password = check;
      Write("savedgame", "password", EncodeSavedGame(g));
    }
    // The three seeds share one game, so the check is cleared before the boxes are added.
    g.password = BYTES();
    g.boxes.resize(2);
    Write("savedgame", "boxes", EncodeSavedGame(g));
  }

  // Dictionaries: a source for the compiler and a compiled dictionary's content.
  {
    const std::string source =
        "language: xyz\nversion: 200\n; a small dictionary\nstr 1 OK\nstr 2 Cancel\n"
        "err 2 Not enough memory.\nstr 199 Hello %s\nstr 199.1@16 Hello again\nstr 30000 Last\n";
    Write("dictionary", "source", Bytes(source.begin(), source.end()), 1);
    DictionaryCompiler c;
    if (c.Parse("xyz.txt", source)) Write("dictionary", "compiled", c.FileBytes({}));
  }

  // Dialog descriptions and tokenizer texts.
  const char* descriptions[] = {
      "{TIT:Title}{STR:Hello}{LIN}{btns{OK}}",
      "{TIT:Save}{EDT:1000,20,Name}{CHK:1001,Keep it}{LIN}{btns{OK}{Cancel}{Help}}",
      "{ICO:question}{STR:Replace the saved game?}{btns{Yes}{No}}",
  };
  int k = 0;
  for (const char* d : descriptions) {
    const std::string s(d);
    Write("dialog_description", ("dialog" + std::to_string(k++)).c_str(), Bytes(s.begin(), s.end()),
          0);
  }
  // Joined from parts because a zero inside a single literal would end the string there. The
  // result is 12 bytes: ten of path, the zero and a backslash.
  const std::string tokens = std::string("C:\\a\\b.txt") + '\0' + "\\";
  Write("dialog_description", "tokens", Bytes(tokens.begin(), tokens.end()), 1);

  // Holds the keys the settings target reads and sets, but no [qvg] section, which that target
  // also names.
  const std::string ini = "[Main]\nlang=eng\nAbEnd=1\n[load]\nlevel=2\n";
  Write("settings", "settings", Bytes(ini.begin(), ini.end()));

  // Rankings, ranking texts, certificates of both forms and gift certificates.
  {
    Ranking r;
    r.title = "Lake";
    r.level = 5;
    r.columns = 12;
    r.rows = 8;
    r.options = kRankNoRotation;
    r.style = 2;
    r.id.words = {0x1234ABCD};
    for (int i = 0; i < 15; i++) {
      RankingEntry e;
      // Entries 0, 3, 6, 9 and 12 get the received key, the other ten "game".
      e.key = i % 3 ? "game" : kKeyReceived;
      e.player = "Player";
      e.pack_owner = ScrambleOwner("Owner").c_str();
      e.score = 50000 - i * 100;
      e.time = 60000 + i * 100;
      // Odd entries carry 96 pieces and even ones 0, so both cases are in one file.
      e.pieces = static_cast<int16_t>(i % 2 ? 96 : 0);
      if (i == 4) e.extra = "x";
      r.entries.push_back(e);
    }
    Write("ranking_file", "full", RankingFileBytes(r.entries));
    GiftRanking g;
    g.title = "Lake";
    g.id = 0xABC;
    g.pieces = 96;
    g.entries = {GiftEntry{1000, 99, "Zoe", 0, 2, 3}, GiftEntry{2000, 98, "Al", 1, 2, 3}};
    const std::string gift = GiftRankingText(g);
    Write("ranking_file", "gift", Bytes(gift.begin(), gift.end()));
    const std::string text = RankingText(r);
    Write("score_texts", "ranking", Bytes(text.begin(), text.end()));
    Certificate c;
    c.title = "Lake";
    c.columns = 12;
    c.rows = 8;
    c.style = 4;
    c.id.words = {0x1234ABCD};
    c.entry = r.entries[0];
    const std::string cert = CertificateText(c);
    Write("score_texts", "certificate", Bytes(cert.begin(), cert.end()));
    // Set only after the plain certificate is written, so that the key below is computed for the
    // level 1 named in the framed text.
    c.level = 1;
    const std::string framed =
        "Quorvandil\r\nBOC{\r\nPuzzle: Lake\r\nLevel: 1\r\nPieces: 12x8,Mosaic\r\n"
        "PackOwner: @x\r\nPlayer: P\r\nTime: 00:01:00.0\r\nSolved: 1\r\nMoves: 2\r\n"
        "Helps: 3\r\nScore: 4\r\nPuzID:1-2-3-4\r\n}EOC\r\nBOK{" +
        FramedCertificateKey(c) + "}EOK\r\n";
    Write("score_texts", "framed", Bytes(framed.begin(), framed.end()));
    GiftScore s;
    s.title = "Lake";
    s.player = "Zoe";
    s.points = 1234567;
    s.id = 0xABC;
    const std::string giftcert = GiftCertificateText(s);
    Write("score_texts", "gift", Bytes(giftcert.begin(), giftcert.end()));
  }
  return 0;
}
