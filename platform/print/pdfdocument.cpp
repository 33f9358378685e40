/*
 * Writes a PDF through cairo into a temporary file and renames it over the target only on success.
 * Create opens the stream, then each page runs StartPage, any number of PutImage and AddPath
 * calls, and EndPage; Finish or Abort closes the document for good. Callers work in page pixels,
 * which a scale set in Create turns into points. While a recorder is set, the same drawing also
 * goes into a reduced copy that EndPage hands over. The recorder is shared by all documents and
 * guarded by one mutex.
 */
#include "platform/print/pdfdocument.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/gfx/dc.h"

namespace prn {

namespace {

constexpr double kPointsPerInch = 72.0;

// An inch is 254 tenths of a millimetre, so A4 at 300 dpi is 2100 * 300 / 254 = 2480 by 3507
// pixels, rounded down, with margins of 50.
PageFormat WithMargins(int w_tenths_mm, int h_tenths_mm, int dpi) {
  PageFormat f;
  f.dpi = dpi;
  f.width = static_cast<int>(static_cast<int64_t>(w_tenths_mm) * dpi / 254);
  f.height = static_cast<int>(static_cast<int64_t>(h_tenths_mm) * dpi / 254);
  const int m = dpi / 6;
  f.margin_left = f.margin_top = f.margin_right = f.margin_bottom = m;
  return f;
}

bool LetterLocale(const char* value) {
  if (value == nullptr) return false;
  return std::strstr(value, "_US") != nullptr || std::strstr(value, "_CA") != nullptr;
}

// cairo writes through this, so a full disk or a failing device shows as a write error
// instead of a silently short file.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  FILE* f = static_cast<FILE*>(closure);
  // A short write puts the cairo surface into an error state that Check or Finish picks up. The
  // stream is buffered, so some failures appear only at the flush in Finish.
  return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS
                                                   : CAIRO_STATUS_WRITE_ERROR;
}

std::mutex& RecorderMutex() {
  static std::mutex m;
  return m;
}

PageRecorder& Recorder() {
  static PageRecorder r;
  return r;
}

bool Recording() {
  std::lock_guard<std::mutex> lock(RecorderMutex());
  return static_cast<bool>(Recorder());
}

}  // namespace

// EndPage calls the recorder under this same lock, so once this returns the previous recorder is
// no longer running.
void SetPageRecorder(PageRecorder recorder) {
  std::lock_guard<std::mutex> lock(RecorderMutex());
  Recorder() = std::move(recorder);
}

PageFormat PageFormat::A4(int dpi) {
  return WithMargins(2100, 2970, dpi);
}

PageFormat PageFormat::Letter(int dpi) {
  return WithMargins(2159, 2794, dpi);
}

// The first of LC_PAPER, LC_ALL and LANG that is set and not empty decides; when none is, the
// result is A4.
PageFormat PageFormat::LocaleDefault(int dpi) {
  const char* paper = std::getenv("LC_PAPER");
  if (paper == nullptr || *paper == 0) paper = std::getenv("LC_ALL");
  if (paper == nullptr || *paper == 0) paper = std::getenv("LANG");
  return LetterLocale(paper) ? Letter(dpi) : A4(dpi);
}

std::unique_ptr<PdfDocument> PdfDocument::Create(const std::string& path, const PageFormat& format,
                                                 int* error) {
  *error = 0;
  if (format.width <= 0 || format.height <= 0 || format.dpi <= 0) {
    *error = EINVAL;
    return nullptr;
  }
  std::unique_ptr<PdfDocument> doc(new PdfDocument());
  doc->format_ = format;
  doc->path_ = path;
  // Staying in the target's directory keeps the later rename within one file system. mkstemp
  // replaces the X characters in place, so temp then holds the real name.
  std::string temp = path + ".part-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  doc->temp_path_ = temp;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    *error = errno;
    close(fd);
    unlink(temp.c_str());
    doc->temp_path_.clear();
    return nullptr;
  }
  // 2480 pixels at 300 dpi make 2480 * 72 / 300 = 595.2 points.
  const double w = format.width * kPointsPerInch / format.dpi;
  const double h = format.height * kPointsPerInch / format.dpi;
  doc->surface_ = cairo_pdf_surface_create_for_stream(WriteToFile, f, w, h);
  cairo_pdf_surface_set_metadata(doc->surface_, CAIRO_PDF_METADATA_CREATOR, "Quorvandil");
  doc->cr_ = cairo_create(doc->surface_);
  // Everything is drawn in device pixels; the PDF itself counts in points.
  cairo_scale(doc->cr_, kPointsPerInch / format.dpi, kPointsPerInch / format.dpi);
  // Set before the check, so that when it fails the destructor's Abort closes the stream and
  // removes the temporary file.
  doc->stream_file_ = f;
  if (!doc->Check()) {
    *error = EIO;
    return nullptr;
  }
  return doc;
}

PdfDocument::~PdfDocument() {
  if (!done_) Abort();
}

// Cairo errors are sticky: after the first one each later step fails here too, and failure_ keeps
// the earliest text.
bool PdfDocument::Check() {
  if (cr_ == nullptr || surface_ == nullptr) return false;
  cairo_status_t s = cairo_status(cr_);
  if (s == CAIRO_STATUS_SUCCESS) s = cairo_surface_status(surface_);
  if (s == CAIRO_STATUS_SUCCESS) return true;
  if (failure_.empty()) failure_ = cairo_status_to_string(s);
  return false;
}

bool PdfDocument::StartPage() {
  if (done_ || page_open_ || !Check()) return false;
  page_open_ = true;
  record_.reset();
  record_paths_ = 0;
  if (Recording()) {
    // Rounds up, so 2480 pixels give a factor of 3 and a copy 826 pixels wide. If that copy cannot
    // be allocated, the page is still printed but not recorded.
    record_factor_ =
        std::max(1, (format_.width + RecordedPage::kRecordWidth - 1) / RecordedPage::kRecordWidth);
    record_ =
        gfx::Surface::Create(format_.width / record_factor_, format_.height / record_factor_, 32);
    if (record_) record_->Fill(gfx::kWhitePixel);
  }
  return true;
}

bool PdfDocument::PutImage(const gfx::Surface& image, int x, int y) {
  if (!page_open_ || !Check()) return false;
  const int w = image.Width(), h = image.Height();
  if (w <= 0 || h <= 0) return true;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    failure_ = cairo_status_to_string(cairo_surface_status(img));
    cairo_surface_destroy(img);
    return false;
  }
  // Direct access to the pixels must sit between this flush and the mark_dirty below, or cairo may
  // work from stale contents. Rows are copied singly because cairo chooses its own stride.
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  // Our 32-bit pixels are 0x00RRGGBB in native order, which is cairo's RGB24 exactly.
  for (int row = 0; row < h; row++) {
    auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
    if (image.IsMono()) {
      for (int col = 0; col < w; col++) dst[col] = image.Bit(col, row) ? 0xFFFFFF : 0;
    } else {
      std::memcpy(dst, image.Row32(row), static_cast<size_t>(w) * 4);
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_save(cr_);
  cairo_set_source_surface(cr_, img, x, y);
  // Pixels stay pixels: a printed page must not be smoothed between dots.
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, x, y, w, h);
  cairo_fill(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(img);
  if (record_) {
    const int k = record_factor_;
    // Takes the page pixels whose coordinates are multiples of k. With x = 10 and k = 3, rx starts
    // at 4, which is page pixel 12 and image column 2. Points off the reduced page are skipped.
    for (int ry = (y + k - 1) / k; ry * k < y + h && ry < record_->Height(); ry++) {
      if (ry < 0) continue;
      for (int rx = (x + k - 1) / k; rx * k < x + w && rx < record_->Width(); rx++) {
        if (rx >= 0) record_->Set(rx, ry, image.Get(rx * k - x, ry * k - y));
      }
    }
  }
  return Check();
}

bool PdfDocument::AddPath(const PagePath& path) {
  if (!page_open_ || !Check()) return false;
  cairo_save(cr_);
  cairo_new_path(cr_);
  for (const auto& loop : path.loops) {
    if (loop.empty()) continue;
    cairo_move_to(cr_, path.ox + loop[0].x * path.scale, path.oy + loop[0].y * path.scale);
    for (size_t i = 1; i < loop.size(); i++) {
      cairo_line_to(cr_, path.ox + loop[i].x * path.scale, path.oy + loop[i].y * path.scale);
    }
    cairo_close_path(cr_);
  }
  // Red sits in the low byte of a colour, then green, then blue; cairo wants each from 0 to 1.
  cairo_set_source_rgb(cr_, (path.colour & 0xFF) / 255.0, ((path.colour >> 8) & 0xFF) / 255.0,
                       ((path.colour >> 16) & 0xFF) / 255.0);
  cairo_set_line_width(cr_, path.width);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  if (record_) {
    record_paths_++;
    gfx::Dc dc(record_.get());
    dc.SetPen(gfx::Pen::Solid(path.colour));
    const double k = record_factor_;
    for (const auto& loop : path.loops) {
      std::vector<gfx::Pt> pts;
      for (const gfx::Pt& p : loop) {
        pts.push_back({static_cast<int>((path.ox + p.x * path.scale) / k),
                       static_cast<int>((path.oy + p.y * path.scale) / k)});
      }
      // Repeating the first point closes the outline, as cairo_close_path does in the PDF.
      if (!pts.empty()) pts.push_back(pts.front());
      dc.Polyline(pts);
    }
  }
  return Check();
}

bool PdfDocument::EndPage() {
  if (!page_open_) return false;
  page_open_ = false;
  cairo_show_page(cr_);
  if (!Check()) return false;
  pages_++;
  if (record_) {
    RecordedPage page;
    page.width = format_.width;
    page.height = format_.height;
    page.dpi = format_.dpi;
    page.factor = record_factor_;
    page.picture = std::move(record_);
    page.paths = record_paths_;
    std::lock_guard<std::mutex> lock(RecorderMutex());
    // The recorder may have been cleared since StartPage, so it is tested again. It runs with the
    // mutex held and must not call SetPageRecorder or StartPage, which take the same lock.
    if (Recorder()) Recorder()(std::move(page));
  }
  return true;
}

bool PdfDocument::Finish() {
  if (done_) return false;
  // A page left open is ended here, so it still counts and reaches the recorder.
  if (page_open_ && !EndPage()) {
    Abort();
    return false;
  }
  cairo_destroy(cr_);
  cr_ = nullptr;
  // Finishing writes the rest of the PDF through WriteToFile, so the stream must still be open,
  // and the status is meaningful only afterwards.
  cairo_surface_finish(surface_);
  cairo_status_t s = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  bool ok = s == CAIRO_STATUS_SUCCESS;
  if (!ok && failure_.empty()) failure_ = cairo_status_to_string(s);
  FILE* f = stream_file_;
  stream_file_ = nullptr;
  // The data is forced to disk before the rename, so the target name never points at contents
  // still waiting to be written.
  if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) {
    if (ok) failure_ = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(f) != 0 && ok) {
    failure_ = std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    failure_ = std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temp_path_.c_str());
  temp_path_.clear();
  done_ = true;
  return ok;
}

// Copes with a document that Create only half built, and with repeated calls, because each handle
// is cleared once released. After a successful Finish the temporary path is empty, so the finished
// file stays.
void PdfDocument::Abort() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  cr_ = nullptr;
  if (surface_ != nullptr) {
    // This may still write to the stream, so the file is closed after it.
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
  surface_ = nullptr;
  if (stream_file_ != nullptr) std::fclose(stream_file_);
  stream_file_ = nullptr;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
  page_open_ = false;
  done_ = true;
}

}  // namespace prn
