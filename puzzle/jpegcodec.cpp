#include "puzzle/jpegcodec.h"

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// The JPEG library's header needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/gfx/dib.h"
#include "puzzle/kxio.h"
#include "puzzle/quantiser.h"

// The library reports its errors by calling back into us; we leave its call with longjmp to the
// function that made the setjmp. Every C++ object that lives across such a jump is kept outside
// the frames the jump skips (in the state records below), and no callback holds an object with a
// destructor when it raises an error.

namespace {

using gfx::Pixel;

constexpr size_t kStreamBuffer = 64 * 1024;
// The picture area a byte of entropy-coded data may stand for (one bit per 8 x 8 block), and
// the area any picture may have whatever its size.
constexpr int64_t kJpegAreaPerByte = 512;
constexpr int64_t kJpegFreeArea = int64_t{1} << 18;
// The coefficients of a pixel (three components, 2 bytes each, none subsampled) with room to
// spare, and the library's other memory, for pictures of several scans.
constexpr int64_t kCoefficientBytesPerPixel = 8;
constexpr int64_t kJpegWorkingMemory = int64_t{32} << 20;
constexpr int64_t kProgressInterval = 150;  // ms between two progress reports

// Results of the library runs besides the library's own message codes.
constexpr int kRunOk = 0;
constexpr int kRunTooBig = -1;
constexpr int kRunBadColourSpace = -2;
constexpr int kRunNoMemory = -3;

std::vector<Pixel>& ScreenPaletteStore() {
  static std::vector<Pixel> palette;
  return palette;
}
std::function<int64_t()>& ClockStore() {
  static std::function<int64_t()> clock;
  return clock;
}

struct ErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1);
}
// Warnings (corrupt entropy data the library can step over) are not printed: the picture still
// decodes, and there is no console to print to.
void OutputMessage(j_common_ptr) {}

void InitErrors(ErrorMgr& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = OutputMessage;
}

// The library's source: reads a registered stream through a buffer. The end of the data is an
// error; the library would otherwise make up an end marker and give a picture grey at the bottom.
struct SourceMgr {
  jpeg_source_mgr pub;
  KXIO* stream;
  JOCTET* buffer;
  size_t fed;  // bytes given to the library so far
};

// The bytes of the stream the library has taken so far.
size_t Consumed(j_decompress_ptr cinfo) {
  const SourceMgr* src = reinterpret_cast<const SourceMgr*>(cinfo->src);
  return src->fed - src->pub.bytes_in_buffer;
}

void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
  SourceMgr* src = reinterpret_cast<SourceMgr*>(cinfo->src);
  if (!KXIO::IsRegistered(src->stream)) ERREXIT(cinfo, JERR_FILE_READ);
  long n = src->stream->Read(src->buffer, static_cast<long>(kStreamBuffer));
  if (n <= 0) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<size_t>(n);
  src->fed += static_cast<size_t>(n);
  return TRUE;
}
void SkipInput(j_decompress_ptr cinfo, long n) {
  SourceMgr* src = reinterpret_cast<SourceMgr*>(cinfo->src);
  while (n > static_cast<long>(src->pub.bytes_in_buffer)) {
    n -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInput(cinfo);
  }
  if (n > 0) {
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= static_cast<size_t>(n);
  }
}
void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr cinfo, KXIO* stream) {
  auto* src = static_cast<SourceMgr*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SourceMgr)));
  src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kStreamBuffer));
  src->stream = stream;
  src->fed = 0;
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInput;
  src->pub.skip_input_data = SkipInput;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  src->pub.next_input_byte = nullptr;
  src->pub.bytes_in_buffer = 0;
  cinfo->src = &src->pub;
}

struct DestMgr {
  jpeg_destination_mgr pub;
  KXIO* stream;
  JOCTET* buffer;
};

void InitDest(j_compress_ptr cinfo) {
  DestMgr* d = reinterpret_cast<DestMgr*>(cinfo->dest);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kStreamBuffer;
}
boolean EmptyOutput(j_compress_ptr cinfo) {
  DestMgr* d = reinterpret_cast<DestMgr*>(cinfo->dest);
  if (!KXIO::IsRegistered(d->stream) ||
      d->stream->Write(d->buffer, static_cast<long>(kStreamBuffer)) !=
          static_cast<long>(kStreamBuffer)) {
    ERREXIT(cinfo, JERR_FILE_WRITE);
  }
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kStreamBuffer;
  return TRUE;
}
void TermDest(j_compress_ptr cinfo) {
  DestMgr* d = reinterpret_cast<DestMgr*>(cinfo->dest);
  long n = static_cast<long>(kStreamBuffer - d->pub.free_in_buffer);
  if (n > 0 && (!KXIO::IsRegistered(d->stream) || d->stream->Write(d->buffer, n) != n)) {
    ERREXIT(cinfo, JERR_FILE_WRITE);
  }
}

void AttachDest(j_compress_ptr cinfo, KXIO* stream) {
  auto* d = static_cast<DestMgr*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                             JPOOL_PERMANENT, sizeof(DestMgr)));
  d->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                              JPOOL_PERMANENT, kStreamBuffer));
  d->stream = stream;
  d->pub.init_destination = InitDest;
  d->pub.empty_output_buffer = EmptyOutput;
  d->pub.term_destination = TermDest;
  cinfo->dest = &d->pub;
}

// Whole percentages, only when changed and not more often than every 150 ms.
class Throttle {
 public:
  Throttle(CodecProgress* progress, bool keep_alive)
      : progress_(progress), keep_alive_(keep_alive), last_time_(JpegCodec::Now()) {}
  void Step(int64_t done, int64_t total, double share) {
    if (!progress_ || total <= 0) return;
    int percent = static_cast<int>(static_cast<double>(done) * 100.0 * share / total);
    if (percent == last_) return;
    int64_t now = JpegCodec::Now();
    if (now - last_time_ < kProgressInterval) return;
    Send(percent, now);
  }
  void Final(int percent) {
    if (progress_ && percent != last_) Send(percent, JpegCodec::Now());
  }

 private:
  void Send(int percent, int64_t now) {
    if (keep_alive_) progress_->KeepAlive();
    progress_->Report(percent);
    last_ = percent;
    last_time_ = now;
  }
  CodecProgress* progress_;
  bool keep_alive_;
  int last_ = -1;
  int64_t last_time_;
};

// The status of a failed run: one of the kRun codes above, or the library's message code.
Status LibraryError(int run, int error_code) {
  switch (run) {
    case kRunTooBig:
      return Status(kErrNoMemory, "picture too large");
    case kRunNoMemory:
      return Status(kErrNoMemory);
    case kRunBadColourSpace:
      return Status::Format(error_code, "%d", kJpegBadColourSpace);
    default:
      break;
  }
  if (run == JERR_OUT_OF_MEMORY) return Status(kErrNoMemory);
  return Status::Format(error_code, "%d", run);
}

// ---- Decoding ----

// How a picture is decoded: the colour map chosen from the request, the flags and the palettes.
struct ColourPlan {
  bool reduce = false;
  bool median_cut = false;  // else the palette below (given, or a cube for one-pass reduction)
  int count = 0;
  std::vector<Pixel> palette;
  Quantiser::Weights weights = Quantiser::kNormalWeights;
  Quantiser::Dither dither = Quantiser::Dither::kDiffusion;
};

ColourPlan PlanColours(int colours, unsigned flags, const std::vector<Pixel>* palette) {
  const std::vector<Pixel>& screen = JpegCodec::ScreenPalette();
  if (flags & kJpegAdaptScreen) {
    if (!screen.empty() && screen.size() <= Quantiser::kFewColours) {
      flags |= kJpegScreenPalette;
    } else if (!screen.empty() && screen.size() <= 256) {
      colours = kJpeg256;
    }
  }
  ColourPlan plan;
  if (flags & (kJpegOrdered | kJpegPreview)) plan.dither = Quantiser::Dither::kOrdered;
  bool one_pass = (flags & (kJpegOnePass | kJpegPreview)) != 0;
  auto use = [&plan](const std::vector<Pixel>& p, Quantiser::Weights w) {
    plan.reduce = true;
    plan.palette.assign(p.begin(), p.begin() + static_cast<long>(std::min<size_t>(p.size(), 256)));
    plan.count = static_cast<int>(plan.palette.size());
    plan.weights = w;
  };
  if (palette && !palette->empty()) {
    use(*palette, Quantiser::kNormalWeights);
  } else if ((flags & kJpegScreenPalette) && !screen.empty() && screen.size() <= 256) {
    use(screen, Quantiser::WeightsFor(screen.size()));
  } else if (flags & kJpegHalftone) {
    use(Quantiser::Halftone(), Quantiser::kNormalWeights);
  } else if (colours == kJpeg16) {
    use(Quantiser::Fixed20(), Quantiser::kFewColourWeights);
  } else if (colours == kJpeg256) {
    plan.reduce = true;
    plan.count = kJpegReducedColours;
    if (one_pass) {
      plan.palette = Quantiser::ColourCube(kJpegReducedColours);
    } else {
      plan.median_cut = true;
    }
  }
  return plan;
}

// What a decoding run fills. Full-colour pictures go straight into the surface when one is
// wanted; everything else goes through the RGB buffer.
struct DecodeState {
  KXIO* stream = nullptr;
  const JpegBox* box = nullptr;
  unsigned flags = 0;
  bool rows_to_surface = false;
  double share = 1.0;
  Throttle* throttle = nullptr;
  int width = 0;
  int height = 0;
  std::unique_ptr<gfx::Surface> surface;
  std::vector<uint8_t> rgb;
};

int RunDecode(jpeg_decompress_struct* cinfo, ErrorMgr* err, DecodeState* st) {
  if (setjmp(err->jump)) {
    int code = err->pub.msg_code;
    jpeg_destroy_decompress(cinfo);
    return code > 0 ? code : JERR_UNKNOWN_MARKER;
  }
  jpeg_create_decompress(cinfo);
  AttachSource(cinfo, st->stream);
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
      cinfo->jpeg_color_space != JCS_RGB) {
    jpeg_destroy_decompress(cinfo);
    return kRunBadColourSpace;
  }
  // Huffman coding spends at least one bit on every 8 x 8 block: a picture that goes on much
  // past what its data can hold is a damaged or forged one.
  const int64_t per_byte = cinfo->arith_code ? kJpegAreaPerByte * 64 : kJpegAreaPerByte;
  // A picture of several scans (progressive) keeps every coefficient until its last scan, in a
  // buffer the library takes before the first row could be checked: it gets what a picture its
  // data can describe needs, and a larger buffer is refused (there is no backing store).
  if (jpeg_has_multiple_scans(cinfo)) {
    const long left = st->stream->Remaining();
    if (left >= 0) {
      const int64_t bytes = static_cast<int64_t>(Consumed(cinfo)) + left;
      const int64_t most =
          (kJpegFreeArea + per_byte * bytes) * kCoefficientBytesPerPixel + kJpegWorkingMemory;
      cinfo->mem->max_memory_to_use =
          static_cast<long>(std::min<int64_t>(most, std::numeric_limits<long>::max()));
    }
  }
  // Full-colour rows go straight into the bitmap in its own byte order (blue, green, red, spare).
  cinfo->out_color_space = st->rows_to_surface ? JCS_EXT_BGRX : JCS_RGB;
  if (st->box) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(JpegCodec::ScaleFor(
        static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height), *st->box));
  }
  if (st->flags & (kJpegFastDct | kJpegPreview)) cinfo->dct_method = JDCT_IFAST;
  if (st->flags & kJpegPreview) cinfo->do_fancy_upsampling = FALSE;
  jpeg_calc_output_dimensions(cinfo);
  int64_t full = int64_t{cinfo->image_width} * cinfo->image_height;
  int64_t out = int64_t{cinfo->output_width} * cinfo->output_height;
  if (full > kMaxPicturePixels || out > kMaxPicturePixels ||
      cinfo->output_width > static_cast<unsigned>(gfx::Surface::kMaxSide) ||
      cinfo->output_height > static_cast<unsigned>(gfx::Surface::kMaxSide)) {
    jpeg_destroy_decompress(cinfo);
    return kRunTooBig;
  }
  jpeg_start_decompress(cinfo);
  st->width = static_cast<int>(cinfo->output_width);
  st->height = static_cast<int>(cinfo->output_height);
  size_t stride = static_cast<size_t>(st->width) * 3;
  bool allocated = true;
  try {
    if (st->rows_to_surface) {
      // Every row is written below (a damaged stream still yields all of them).
      st->surface = gfx::Surface::CreateUncleared(st->width, st->height, 32);
      allocated = st->surface != nullptr;
    } else {
      // Grown row by row: a picture that turns out to have no data behind it touches no more
      // memory than the rows it gave.
      st->rgb.reserve(stride * static_cast<size_t>(st->height));
    }
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) {
    jpeg_destroy_decompress(cinfo);
    return kRunNoMemory;
  }
  // The rows past what the data can hold (the library would make up grey rows for them) end
  // the picture here, after time proportional to its data.
  while (cinfo->output_scanline < cinfo->output_height) {
    int y = static_cast<int>(cinfo->output_scanline);
    const int64_t covered = int64_t{y} * full / cinfo->output_height;
    if (covered > kJpegFreeArea + per_byte * static_cast<int64_t>(Consumed(cinfo))) {
      jpeg_destroy_decompress(cinfo);
      return JERR_INPUT_EOF;
    }
    if (!st->rows_to_surface) st->rgb.resize(stride * static_cast<size_t>(y + 1));
    JSAMPROW row = st->rows_to_surface ? reinterpret_cast<JSAMPROW>(st->surface->Row32(y))
                                       : st->rgb.data() + stride * y;
    jpeg_read_scanlines(cinfo, &row, 1);
    if (st->rows_to_surface) {
      // The library sets the spare byte; our pixels keep it zero.
      uint32_t* p = st->surface->Row32(y);
      for (int x = 0; x < st->width; x++) p[x] &= 0xFFFFFF;
    }
    st->throttle->Step(y + 1, st->height, st->share);
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return kRunOk;
}

// A decoded picture: full colour in a surface, or palette indexes (top row first) with their
// colours.
struct Decoded {
  int width = 0;
  int height = 0;
  std::unique_ptr<gfx::Surface> surface;  // full colour into a bitmap
  std::vector<uint8_t> rgb;               // full colour otherwise, top row first
  std::vector<uint8_t> index;             // reduced
  std::vector<Pixel> table;
};

Status Decode(KXIO& stream, int colours, unsigned flags, const std::vector<Pixel>* palette,
              CodecProgress* progress, const JpegBox* box, bool to_bitmap, double share,
              Decoded& out, bool palette_only = false) {
  ColourPlan plan = PlanColours(colours, flags, palette);
  Throttle throttle(progress, (flags & kJpegKeepAlive) != 0);
  DecodeState st;
  st.stream = &stream;
  st.box = box;
  st.flags = flags;
  st.rows_to_surface = to_bitmap && !plan.reduce;
  st.share = share;
  st.throttle = &throttle;
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  InitErrors(err);
  cinfo.err = &err.pub;
  int run = RunDecode(&cinfo, &err, &st);
  if (run != kRunOk) return LibraryError(run, kErrJpegDecode);

  out.width = st.width;
  out.height = st.height;
  if (!plan.reduce) {
    out.surface = std::move(st.surface);
    out.rgb = std::move(st.rgb);
    return Status();
  }
  Quantiser::Rgb picture{st.rgb.data(), st.width, st.height, static_cast<size_t>(st.width) * 3};
  out.table = plan.median_cut ? Quantiser::MedianCut(picture, plan.count, plan.weights)
                              : std::move(plan.palette);
  if (palette_only) return Status();
  out.index.resize(static_cast<size_t>(st.width) * st.height);
  Quantiser::Map(picture, out.table, plan.weights, plan.dither, out.index.data(), st.width);
  if (to_bitmap) {
    out.surface = gfx::Surface::Create(st.width, st.height, 32);
    if (!out.surface) return Status(kErrNoMemory);
    for (int y = 0; y < st.height; y++) {
      const uint8_t* in = out.index.data() + static_cast<size_t>(y) * st.width;
      uint32_t* p = out.surface->Row32(y);
      for (int x = 0; x < st.width; x++) p[x] = out.table[in[x]];
    }
  }
  return Status();
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A decoded picture as a BMP file: 24 bits, or 8 with its colour table, rows bottom-up.
void MakeBmp(const Decoded& d, std::vector<uint8_t>& bmp) {
  bool reduced = !d.table.empty();
  int bpp = reduced ? 8 : 24;
  size_t row_bytes = gfx::Dib::RowBytes(d.width, bpp);
  size_t table = reduced ? 4 * d.table.size() : 0;
  size_t bits = 14 + 40 + table;
  size_t size = bits + row_bytes * static_cast<size_t>(d.height);
  bmp.assign(size, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  Put32(bmp, 2, static_cast<uint32_t>(size));
  Put32(bmp, 10, static_cast<uint32_t>(bits));
  Put32(bmp, 14, 40);
  Put32(bmp, 18, static_cast<uint32_t>(d.width));
  Put32(bmp, 22, static_cast<uint32_t>(d.height));
  Put16(bmp, 26, 1);
  Put16(bmp, 28, static_cast<uint32_t>(bpp));
  Put32(bmp, 34, static_cast<uint32_t>(row_bytes * static_cast<size_t>(d.height)));
  Put32(bmp, 38, 2835);
  Put32(bmp, 42, 2835);
  if (reduced) {
    Put32(bmp, 46, static_cast<uint32_t>(d.table.size()));
    Put32(bmp, 50, static_cast<uint32_t>(d.table.size()));
    for (size_t i = 0; i < d.table.size(); i++) Put32(bmp, 54 + 4 * i, d.table[i] & 0xFFFFFF);
  }
  for (int y = 0; y < d.height; y++) {
    uint8_t* row = bmp.data() + bits + row_bytes * static_cast<size_t>(d.height - 1 - y);
    if (reduced) {
      std::memcpy(row, d.index.data() + static_cast<size_t>(y) * d.width,
                  static_cast<size_t>(d.width));
      continue;
    }
    const uint8_t* in = d.rgb.data() + static_cast<size_t>(y) * d.width * 3;
    for (int x = 0; x < d.width; x++) {
      row[3 * x] = in[3 * x + 2];
      row[3 * x + 1] = in[3 * x + 1];
      row[3 * x + 2] = in[3 * x];
    }
  }
}

Status ToBitmap(Decoded& d, std::unique_ptr<BmpMem>* bitmap, std::vector<Pixel>* colour_table) {
  if (colour_table) *colour_table = d.table;
  if (bitmap) *bitmap = std::make_unique<BmpMem>(std::move(d.surface));
  return Status();
}

// Opens a closed file for the duration of a call and closes it again.
class OpenForCall {
 public:
  OpenForCall(File& file, unsigned flags) : file_(file) {
    if (!file.IsOpen()) {
      status_ = file.Open(flags);
      opened_ = status_.Ok();
    }
  }
  ~OpenForCall() {
    if (opened_) (void)file_.Close().Take();
  }
  Status Result() { return std::move(status_); }
  // Closes now, giving the status of the close.
  Status Close() {
    if (!opened_) return Status();
    opened_ = false;
    return file_.Close();
  }

 private:
  File& file_;
  Status status_;
  bool opened_ = false;
};

// ---- Encoding ----

// Gives row y (0 = top) of the picture to encode as RGB triples.
using RowSource = std::function<void(int y, uint8_t* rgb)>;

struct EncodeState {
  KXIO* stream = nullptr;
  int width = 0;
  int height = 0;
  int quality = 75;
  unsigned flags = 0;
  const RowSource* rows = nullptr;
  Throttle* throttle = nullptr;
  std::vector<uint8_t> line;
};

int RunEncode(jpeg_compress_struct* cinfo, ErrorMgr* err, EncodeState* st) {
  if (setjmp(err->jump)) {
    int code = err->pub.msg_code;
    jpeg_destroy_compress(cinfo);
    return code > 0 ? code : JERR_FILE_WRITE;
  }
  jpeg_create_compress(cinfo);
  AttachDest(cinfo, st->stream);
  cinfo->image_width = static_cast<JDIMENSION>(st->width);
  cinfo->image_height = static_cast<JDIMENSION>(st->height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  if (st->flags & kJpegOptimise) cinfo->optimize_coding = TRUE;
  if (st->flags & kJpegEncodeFastDct) cinfo->dct_method = JDCT_IFAST;
  jpeg_set_quality(cinfo, st->quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    int y = static_cast<int>(cinfo->next_scanline);
    (*st->rows)(y, st->line.data());
    JSAMPROW row = st->line.data();
    jpeg_write_scanlines(cinfo, &row, 1);
    st->throttle->Step(y + 1, st->height, 1.0);
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return kRunOk;
}

Status Encode(KXIO& stream, int width, int height, const RowSource& rows, int quality,
              unsigned flags, CodecProgress* progress) {
  if (width <= 0 || height <= 0) return Status(kErrJpegEncode, "empty picture");
  Throttle throttle(progress, (flags & kJpegEncodeKeepAlive) != 0);
  EncodeState st;
  st.stream = &stream;
  st.width = width;
  st.height = height;
  st.quality = std::clamp(quality, 1, 100);
  st.flags = flags;
  st.rows = &rows;
  st.throttle = &throttle;
  st.line.resize(static_cast<size_t>(width) * 3);
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  InitErrors(err);
  cinfo.err = &err.pub;
  int run = RunEncode(&cinfo, &err, &st);
  if (run != kRunOk) return LibraryError(run, kErrJpegEncode);
  throttle.Final(100);
  return Status();
}

// The part of a width x height picture that source names (all of it without one).
gfx::Box Clip(const Rect* source, int width, int height) {
  gfx::Box all{0, 0, width, height};
  if (!source) return all;
  return gfx::Box::Xywh(source->x, source->y, source->w, source->h).Intersect(all);
}

RowSource BitmapRows(const BmpMem& bitmap, const gfx::Box& box) {
  const gfx::Surface* s = bitmap.Surface();
  return [s, box](int y, uint8_t* rgb) {
    int sy = box.t + y;
    if (s->IsMono()) {
      for (int x = box.l; x < box.r; x++, rgb += 3) {
        Pixel p = s->Get(x, sy);
        rgb[0] = static_cast<uint8_t>(gfx::RedOf(p));
        rgb[1] = static_cast<uint8_t>(gfx::GreenOf(p));
        rgb[2] = static_cast<uint8_t>(gfx::BlueOf(p));
      }
      return;
    }
    const uint32_t* p = s->Row32(sy) + box.l;
    for (int x = box.l; x < box.r; x++, rgb += 3, p++) {
      rgb[0] = static_cast<uint8_t>(*p >> 16);
      rgb[1] = static_cast<uint8_t>(*p >> 8);
      rgb[2] = static_cast<uint8_t>(*p);
    }
  };
}

// A mask's field scaled to 8 bits.
struct MaskField {
  int shift = 0;
  uint32_t max = 0;
  explicit MaskField(uint32_t mask) {
    if (!mask) return;
    while (!(mask >> shift & 1)) shift++;
    max = mask >> shift;
  }
  uint8_t Of(uint32_t v) const {
    return max ? static_cast<uint8_t>(((v >> shift) & max) * 255 / max) : 0;
  }
};

RowSource DibRows(const gfx::DibInfo& info, const uint8_t* bits, const gfx::Box& box) {
  size_t row_bytes = gfx::Dib::RowBytes(info.width, info.bpp);
  MaskField red(info.masks[0]), green(info.masks[1]), blue(info.masks[2]);
  return [=, &info](int y, uint8_t* rgb) {
    int sy = box.t + y;
    const uint8_t* row =
        bits + row_bytes * static_cast<size_t>(info.top_down ? sy : info.height - 1 - sy);
    for (int x = box.l; x < box.r; x++, rgb += 3) {
      switch (info.bpp) {
        case 32:
        case 24: {
          const uint8_t* p = row + static_cast<size_t>(x) * (info.bpp / 8);
          rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
          break;
        }
        case 16: {
          uint32_t v = static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
          rgb[0] = red.Of(v), rgb[1] = green.Of(v), rgb[2] = blue.Of(v);
          break;
        }
        default: {
          int per_byte = 8 / info.bpp;
          int shift = 8 - info.bpp * (x % per_byte + 1);
          unsigned index = (row[x / per_byte] >> shift) & ((1u << info.bpp) - 1);
          Pixel p = index < info.palette.size() ? info.palette[index] : 0;
          rgb[0] = static_cast<uint8_t>(gfx::RedOf(p));
          rgb[1] = static_cast<uint8_t>(gfx::GreenOf(p));
          rgb[2] = static_cast<uint8_t>(gfx::BlueOf(p));
          break;
        }
      }
    }
  };
}

}  // namespace

void JpegCodec::SetScreenPalette(std::vector<Pixel> palette) {
  ScreenPaletteStore() = std::move(palette);
}

const std::vector<Pixel>& JpegCodec::ScreenPalette() {
  return ScreenPaletteStore();
}

void JpegCodec::SetClock(std::function<int64_t()> clock) {
  ClockStore() = std::move(clock);
}

int64_t JpegCodec::Now() {
  if (ClockStore()) return ClockStore()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int JpegCodec::ScaleFor(int width, int height, const JpegBox& box) {
  // The library scales by 1/2, 1/4 and 1/8 at most.
  int d = 1;
  for (int step = 0; step < 11 && d < 8; step++) {
    int next = d * 2;
    if (width / next > box.width && height / next > box.height) {
      d = next;
    } else {
      break;
    }
  }
  return d;
}

Status EncodeJpegToStream(const BmpMem& bitmap, const Rect* source, File& file, long offset,
                          int quality, unsigned flags, CodecProgress* progress) {
  if (!bitmap.Ok()) return Status(kErrJpegEncode, "no bitmap");
  OpenForCall open(file, kOpenCreateIfMissing);
  Status st = open.Result();
  if (st.Failed()) return st;
  st = file.Seek(offset);
  if (st.Failed()) return st;
  gfx::Box box = Clip(source, bitmap.Width(), bitmap.Height());
  KxioFile stream(file);
  st = Encode(stream, box.Width(), box.Height(), BitmapRows(bitmap, box), quality, flags, progress);
  if (st.Failed()) return st;
  return open.Close();
}

Status EncodeJpegToMemory(const BmpMem& bitmap, const Rect* source, std::vector<uint8_t>& out,
                          int quality, unsigned flags, CodecProgress* progress) {
  if (!bitmap.Ok()) return Status(kErrJpegEncode, "no bitmap");
  gfx::Box box = Clip(source, bitmap.Width(), bitmap.Height());
  KxioMemory stream(out);
  return Encode(stream, box.Width(), box.Height(), BitmapRows(bitmap, box), quality, flags,
                progress);
}

Status EncodeDibToMemory(std::span<const uint8_t> packed, const Rect* source,
                         std::vector<uint8_t>& out, int quality, unsigned flags,
                         CodecProgress* progress) {
  gfx::DibInfo info;
  if (gfx::Dib::ReadInfo(packed, &info) != gfx::GfxStatus::kOk) {
    return Status(kErrJpegEncode, "bad bitmap");
  }
  if (info.compression == gfx::kDibRle4 || info.compression == gfx::kDibRle8) {
    return Status(kErrJpegEncode, "compressed bitmap");
  }
  gfx::Box box = Clip(source, info.width, info.height);
  KxioMemory stream(out);
  return Encode(stream, box.Width(), box.Height(),
                DibRows(info, packed.data() + info.bits_offset, box), quality, flags, progress);
}

Status DecodeJpegFromStream(std::unique_ptr<BmpMem>* bitmap, File& file, long offset, int colours,
                            unsigned flags, const std::vector<Pixel>* palette,
                            CodecProgress* progress, const JpegBox* box,
                            std::vector<Pixel>* colour_table) {
  OpenForCall open(file, kOpenReadOnly);
  Status st = open.Result();
  if (st.Failed()) return st;
  st = file.Seek(offset);
  if (st.Failed()) return st;
  KxioFile stream(file);
  Decoded d;
  st = Decode(stream, colours, flags, palette, progress, box, true, 1.0, d);
  if (st.Failed()) return st;
  st = open.Close();
  if (st.Failed()) return st;
  return ToBitmap(d, bitmap, colour_table);
}

namespace {

// Reads only the header: the library's error path leaves through the jump set here.
int RunReadSize(jpeg_decompress_struct* cinfo, ErrorMgr* err, KXIO* stream, int* width,
                int* height) {
  if (setjmp(err->jump)) {
    int code = err->pub.msg_code;
    jpeg_destroy_decompress(cinfo);
    return code > 0 ? code : JERR_UNKNOWN_MARKER;
  }
  jpeg_create_decompress(cinfo);
  AttachSource(cinfo, stream);
  jpeg_read_header(cinfo, TRUE);
  *width = static_cast<int>(cinfo->image_width);
  *height = static_cast<int>(cinfo->image_height);
  jpeg_destroy_decompress(cinfo);
  return kRunOk;
}

}  // namespace

Status ReadJpegSize(std::span<const uint8_t> jpeg, int* width, int* height) {
  *width = *height = 0;
  KxioMemory stream(jpeg);
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  InitErrors(err);
  cinfo.err = &err.pub;
  int run = RunReadSize(&cinfo, &err, &stream, width, height);
  if (run != kRunOk) {
    *width = *height = 0;
    return LibraryError(run, kErrJpegDecode);
  }
  return Status();
}

Status DecodeJpegFromMemory(std::unique_ptr<BmpMem>* bitmap, std::span<const uint8_t> jpeg,
                            int colours, unsigned flags, const std::vector<Pixel>* palette,
                            CodecProgress* progress, const JpegBox* box,
                            std::vector<Pixel>* colour_table) {
  KxioMemory stream(jpeg);
  Decoded d;
  Status st = Decode(stream, colours, flags, palette, progress, box, true, 1.0, d);
  if (st.Failed()) return st;
  return ToBitmap(d, bitmap, colour_table);
}

Status DecodeJpegToBmpMemory(std::span<const uint8_t> jpeg, std::vector<uint8_t>& bmp, int colours,
                             unsigned flags, const std::vector<Pixel>* palette,
                             CodecProgress* progress) {
  KxioMemory stream(jpeg);
  Decoded d;
  bool reduce = PlanColours(colours, flags, palette).reduce;
  Status st =
      Decode(stream, colours, flags, palette, progress, nullptr, false, reduce ? 0.75 : 0.5, d);
  if (st.Failed()) return st;
  MakeBmp(d, bmp);
  return Status();
}

Status DecodeJpegToBmpStream(File& source, long source_offset, File& target, long target_offset,
                             int colours, unsigned flags, const std::vector<Pixel>* palette,
                             CodecProgress* progress) {
  Decoded d;
  {
    OpenForCall open(source, kOpenReadOnly);
    Status st = open.Result();
    if (st.Failed()) return st;
    st = source.Seek(source_offset);
    if (st.Failed()) return st;
    KxioFile stream(source);
    bool reduce = PlanColours(colours, flags, palette).reduce;
    st = Decode(stream, colours, flags, palette, progress, nullptr, false, reduce ? 0.75 : 0.5, d);
    if (st.Failed()) return st;
    st = open.Close();
    if (st.Failed()) return st;
  }
  std::vector<uint8_t> bmp;
  MakeBmp(d, bmp);
  // The same object may be open for reading only: write through one of our own on its path.
  File second;
  File* out = &target;
  if (&source == &target) {
    second.SetPath(target.GetPath());
    out = &second;
  }
  OpenForCall open(*out, kOpenCreateIfMissing);
  Status st = open.Result();
  if (st.Failed()) return st;
  st = out->Seek(target_offset);
  if (st.Failed()) return st;
  if (out->RawWrite(bmp.data(), static_cast<long>(bmp.size())) != static_cast<long>(bmp.size())) {
    return Status(kErrShortWrite, out->GetPath());
  }
  return open.Close();
}

Status JpegPalette(std::span<const uint8_t> jpeg, std::vector<Pixel>* palette,
                   CodecProgress* progress) {
  KxioMemory stream(jpeg);
  Decoded d;
  Status st = Decode(stream, kJpeg256, 0, nullptr, progress, nullptr, false, 1.0, d, true);
  if (st.Failed()) return st;
  *palette = std::move(d.table);
  return Status();
}

namespace {

// A BMP file's header may claim any size while its pixels are run-length coded in a few bytes:
// the size is checked before the bitmap is made. Anything that is not a BMP passes.
Status CheckBmpSize(File& file, long offset) {
  OpenForCall open(file, kOpenReadOnly);
  Status st = open.Result();
  if (st.Failed()) return st;
  uint8_t h[26] = {};
  st = file.Seek(offset);
  if (st.Failed()) return st;
  long got = file.RawRead(h, sizeof h);
  if (got < 26 || h[0] != 'B' || h[1] != 'M') return open.Close();
  auto u32 = [&h](int at) {
    return static_cast<uint32_t>(h[at] | h[at + 1] << 8 | h[at + 2] << 16) |
           static_cast<uint32_t>(h[at + 3]) << 24;
  };
  int64_t width = 0, height = 0;
  if (u32(14) == 12) {  // the old header: 16-bit sizes
    width = h[18] | h[19] << 8;
    height = h[20] | h[21] << 8;
  } else {
    width = std::abs(static_cast<int64_t>(static_cast<int32_t>(u32(18))));
    height = std::abs(static_cast<int64_t>(static_cast<int32_t>(u32(22))));
  }
  if (width * height > kMaxPicturePixels) {
    (void)open.Close().Take();
    return Status::Format(kErrNoMemory, "picture too large: %lld x %lld",
                          static_cast<long long>(width), static_cast<long long>(height));
  }
  return open.Close();
}

}  // namespace

int ReadPicture(std::unique_ptr<BmpMem>* bitmap, File& file, long offset, int kind,
                CodecProgress* progress, Status* failure) {
  Status st;
  if (kind == kReadAny || kind == kReadBmp) {
    st = CheckBmpSize(file, offset);
    if (st.Failed()) {
      if (failure) *failure = std::move(st);
      st.Take();
      return 0;
    }
    auto bmp = std::make_unique<BmpMem>();
    st = bmp->ReadBmp(file, offset);
    if (st.Ok()) {
      *bitmap = std::move(bmp);
      return kReadBmp;
    }
    if (kind == kReadBmp) {
      if (failure) *failure = std::move(st);
      st.Take();
      return 0;
    }
    st.Take();
  }
  st = DecodeJpegFromStream(bitmap, file, offset, kJpegFullColour, kJpegAdaptScreen, nullptr,
                            progress, nullptr);
  if (st.Ok()) return kReadJpeg;
  if (failure) *failure = std::move(st);
  st.Take();
  return 0;
}
