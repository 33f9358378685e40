/*
 * Pairs bitmaps with the memory contexts they are drawn through, and converts them to and from BMP
 * data. A DCMem's selected_ and a BmpMem's dc_ point at each other and must change together;
 * Select and both destructors see to that. Owned surfaces come in through Adopt, which also makes
 * the bitmap's own DCMem, and leave through Release. Reading and writing go through gfx::Dib, with
 * BmpStatus turning its results into the program's codes.
 */
#include "graphics/bmpmem.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/errorbox.h"
#include "graphics/screenformat.h"
#include "platform/gfx/dib.h"

namespace {

// One hook for the whole program; while it is null, a failed creation is not retried.
MemoryReleaseHook g_release_hook = nullptr;

// Puts the lowest byte first whatever the machine's byte order: 36 10 00 00 in hexadecimal gives
// 0x1036, or 4150.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The program's status for a failure of the drawing layer's BMP code on the named data.
Status BmpStatus(gfx::GfxStatus s, const char* name) {
  switch (s) {
    case gfx::GfxStatus::kOk:
      return Status();
    case gfx::GfxStatus::kUnsupported:
      return Status(kErrNotRecognised, name);
    case gfx::GfxStatus::kNoMemory:
    case gfx::GfxStatus::kIoError:
    case gfx::GfxStatus::kNoFont:
      return Status::Format(kErrSystem, "%s (%s)", name, gfx::GfxStatusText(s));
    case gfx::GfxStatus::kTruncated:
    case gfx::GfxStatus::kBadHeader:
    case gfx::GfxStatus::kTooLarge:
      // Damaged data shares the return below the switch.
      break;
  }
  return Status(kErrBadFile, name);
}

// The size a reference gives to a width or height of 0 or less.
void ReferenceSize(const gfx::Dc* reference, int* width, int* height) {
  const gfx::Surface* s = reference ? reference->Target() : nullptr;
  // Each dimension is filled in on its own: 0 x 50 with a 640 x 480 target gives 640 x 50. Without
  // a target the result is 0, which MakeSurface refuses.
  if (*width <= 0) *width = s ? s->Width() : 0;
  if (*height <= 0) *height = s ? s->Height() : 0;
}

}  // namespace

MemoryReleaseHook SetMemoryReleaseHook(MemoryReleaseHook hook) {
  return std::exchange(g_release_hook, hook);
}

// ---------------------------------------------------------------------------------------------
// DCMem

DCMem::DCMem(const gfx::Dc* /*reference*/) {}

// Clears the bitmap's link back, or its Release would later call Select on a destroyed context.
// The bitmap itself is not deleted.
DCMem::~DCMem() {
  if (selected_) selected_->dc_ = nullptr;
}

bool DCMem::Select(BmpMem* bmp) {
  // This also catches null when nothing is selected, so selected_ can be used unchecked in the
  // null branch.
  if (bmp == selected_) return true;
  if (bmp == nullptr) {
    selected_->dc_ = nullptr;
    selected_ = nullptr;
    dc_.SetTarget(original_);
    width_ = original_ ? original_->Width() : 0;
    height_ = original_ ? original_->Height() : 0;
    return true;
  }
  // The bitmap's own context was dealt with above, so a link found here belongs to another DCMem.
  if (bmp->dc_ != nullptr) {
    ErrorBox("Bmp ya selected DCMem");
    return false;
  }
  if (selected_) {
    selected_->dc_ = nullptr;
  } else {
    // Saved only when nothing was selected. Going straight from one bitmap to another keeps the
    // first target, so Select(nullptr) does not restore a bitmap's surface.
    original_ = dc_.Target();
  }
  selected_ = bmp;
  bmp->dc_ = this;
  dc_.SetTarget(bmp->surface_);
  width_ = bmp->width_;
  height_ = bmp->height_;
  return true;
}

// ---------------------------------------------------------------------------------------------
// BmpMem

std::unique_ptr<gfx::Surface> BmpMem::MakeSurface(int width, int height, int bpp) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<gfx::Surface> s = gfx::Surface::Create(width, height, bpp);
  if (!s && g_release_hook) {
    // Widened before multiplying: 50000 x 50000 is 2.5 billion pixels, too many for a 32-bit int.
    g_release_hook(int64_t{width} * height);
    s = gfx::Surface::Create(width, height, bpp);
  }
  return s;
}

BmpMem::BmpMem(const gfx::Dc* reference, int width, int height, bool mono) {
  ReferenceSize(reference, &width, &height);
  // Set before Adopt, which leaves the size alone when there is no surface. A failed bitmap thus
  // still reports the size asked for, and only Ok() tells the difference.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Adopt(MakeSurface(width, height, mono ? 1 : 32));
}

BmpMem::BmpMem(std::unique_ptr<gfx::Surface> surface) {
  Adopt(std::move(surface));
}

BmpMem::BmpMem(gfx::Surface* surface, DCMem* shared_dc) {
  surface_ = surface;
  if (surface) {
    width_ = surface->Width();
    height_ = surface->Height();
  }
  if (shared_dc) {
    flags_ |= kBmpSharedDC;
    // Displaces a bitmap the shared DCMem already holds, leaving that one without a context.
    if (surface_) (void)shared_dc->Select(this);
  } else {
    MakeOwnDc();
  }
}

BmpMem::~BmpMem() {
  Release();
}

void BmpMem::Adopt(std::unique_ptr<gfx::Surface> surface) {
  owned_ = std::move(surface);
  surface_ = owned_.get();
  // Overwrites the flags, so a caller that wants more, such as OffScreen, adds them afterwards.
  flags_ = kBmpOwned;
  if (surface_) {
    width_ = surface_->Width();
    height_ = surface_->Height();
    MakeOwnDc();
  }
}

void BmpMem::MakeOwnDc() {
  own_dc_ = std::make_unique<DCMem>();
  if (surface_) (void)own_dc_->Select(this);
}

// The order matters: the bitmap is deselected while its surface still exists, then the context
// goes, then the surface. Size and flags are left for Adopt to replace.
void BmpMem::Release() {
  if (dc_) {
    (void)dc_->Select(nullptr);
  } else if (surface_) {
    // Reached when a bitmap with a surface has lost its context, for example because another
    // bitmap was selected in the same DCMem.
    ErrorBox("~BmpMem !DCMemSelected");
  }
  own_dc_.reset();
  owned_.reset();
  surface_ = nullptr;
  header_ = DibHeader();
}

std::unique_ptr<BmpMem> BmpMem::OffScreen(const gfx::Dc* reference, int width, int height,
                                          int kind) {
  const ScreenFormat& screen = Screen();
  if (screen.mode != ScreenFormat::kDirectPixels) {
    // This bitmap's header stays empty and IsDirect() is false.
    return std::make_unique<BmpMem>(reference, width, height, false);
  }
  ReferenceSize(reference, &width, &height);
  auto bmp = std::make_unique<BmpMem>();
  bmp->width_ = std::max(width, 0);
  bmp->height_ = std::max(height, 0);
  bmp->Adopt(MakeSurface(width, height, 32));
  if (!bmp->Ok()) return bmp;
  DibHeader& h = bmp->header_;
  h.width = bmp->width_;
  h.height = bmp->height_;
  // The surface has 32 bits per pixel either way; the header's depth decides what GetBits produces
  // by default.
  if (kind == kOffScreen24) {
    bmp->flags_ |= kBmpDirect24;
    h.bpp = 24;
  } else {
    bmp->flags_ |= kBmpDirect;
    h.bpp = screen.bpp;
    h.compression = screen.compression;
    std::copy(std::begin(screen.masks), std::end(screen.masks), std::begin(h.masks));
  }
  return bmp;
}

Status BmpMem::ReadBmp(std::span<const uint8_t> bytes, const char* name) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    return Status(kErrNotRecognised, name);
  }
  std::unique_ptr<gfx::Surface> s;
  // Decoded into a separate surface first, so a failure leaves the present bitmap as it was.
  // Success drops the direct-pixel flags and header along with the old surface.
  Status st = BmpStatus(gfx::Dib::DecodeFile(bytes, false, &s), name);
  if (st.Failed()) return st;
  Release();
  Adopt(std::move(s));
  return Status();
}

Status BmpMem::ReadBmp(File& file, long offset) {
  bool opened = false;
  if (!file.IsOpen()) {
    Status st = file.Open(kOpenReadOnly);
    if (st.Failed()) return st;
    opened = true;
  }
  const char* name = file.GetPath();
  Status result;
  std::vector<uint8_t> bytes;
  long size = file.Size();
  uint8_t head[14];
  // A whole 14-byte file header must fit after offset: in a 100-byte file 86 is accepted and 87
  // refused. A file under 14 bytes fails at offset 0.
  if (offset < 0 || size < 0 || offset > size - long{sizeof head}) {
    result = Status(kErrBadFile, name);
  } else if ((result = file.Seek(offset)).Ok()) {
    if (file.Read(head, sizeof head) != long{sizeof head}) {
      result = Status(kErrBadFile, name);
    } else if (head[0] != 'B' || head[1] != 'M') {
      result = Status(kErrNotRecognised, name);
    } else {
      // The header's own length when it is plausible; else whatever the file still holds
      // (some writers leave it 0), and the decoder finds out whether that is enough.
      long available = size - offset;
      long length = static_cast<long>(Le32(head + 2));
      // In a 5000-byte file read from offset 1000, a stored length of 0 or 4500 becomes 4000,
      // while 3000 is kept.
      if (length < long{sizeof head} || length > available) length = available;
      bytes.resize(static_cast<size_t>(length));
      // These bytes have already been read from the file, so they are copied in and only the rest
      // is read.
      std::memcpy(bytes.data(), head, sizeof head);
      long rest = length - long{sizeof head};
      if (rest > 0 && file.Read(bytes.data() + sizeof head, rest) != rest) {
        result = Status(kErrBadFile, name);
      } else {
        result = ReadBmp(bytes, name);
      }
    }
  }
  // A file the caller had open stays open, with its position moved. The status of closing does not
  // replace the result of reading.
  if (opened) {
    Status closed = file.Close();
    closed.Take();
  }
  return result;
}

Status BmpMem::EncodeBmp(std::vector<uint8_t>* out, int bpp,
                         const std::vector<gfx::Pixel>* palette) const {
  if (!surface_) return Status(kErrBadFile, "no bitmap");
  if (bpp == 0) bpp = IsMono() ? 1 : 24;
  return BmpStatus(gfx::Dib::EncodeFile(*surface_, bpp, palette, out), "BMP");
}

Status BmpMem::WriteBmp(File& file, int bpp, const std::vector<gfx::Pixel>* palette) const {
  std::vector<uint8_t> bytes;
  // The whole file is encoded in memory first, so a failed encoding leaves the target file
  // untouched.
  Status st = EncodeBmp(&bytes, bpp, palette);
  if (st.Failed()) return st;
  if (file.IsOpen()) return file.Write(bytes.data(), static_cast<long>(bytes.size()));
  return WriteFileAtomic(file.GetPath(), bytes.data(), static_cast<long>(bytes.size()));
}

Status BmpMem::GetBits(std::vector<uint8_t>* packed, int bpp,
                       const std::vector<gfx::Pixel>* palette) const {
  if (!surface_) return Status(kErrBadFile, "no bitmap");
  // Unlike EncodeBmp, this takes the direct-pixel header's depth first, so an off-screen bitmap in
  // the screen's format goes out at the screen's depth.
  if (bpp == 0) bpp = header_.bpp ? header_.bpp : (IsMono() ? 1 : 24);
  return BmpStatus(gfx::Dib::Encode(*surface_, bpp, palette, packed), "DIB");
}

Status BmpMem::SetBits(std::span<const uint8_t> packed) {
  if (!surface_) return Status(kErrBadFile, "no bitmap");
  std::unique_ptr<gfx::Surface> s;
  Status st = BmpStatus(gfx::Dib::Decode(packed, false, &s), "DIB");
  if (st.Failed()) return st;
  // A 120 x 40 block written to a 100 x 50 bitmap changes 100 x 40 pixels; the ten rows below keep
  // their content.
  int w = std::min(s->Width(), width_);
  int h = std::min(s->Height(), height_);
  for (int y = 0; y < h; ++y) {
    if (surface_->IsMono()) {
      for (int x = 0; x < w; ++x) surface_->Set(x, y, s->Get(x, y));
    } else {
      // Copies w pixels of 4 bytes instead of a full stride, because the two surfaces may differ
      // in width.
      std::memcpy(surface_->Row32(y), s->Row32(y), size_t(w) * 4);
    }
  }
  return Status();
}
