#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace prn {

// A page as the layout sees it: its size in device pixels at dpi dots per inch, and the part
// of it a printer can mark (the margins it cannot reach).
struct PageFormat {
  int width = 0;   // pixels
  int height = 0;  // pixels
  int dpi = 300;
  int margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;

  // A4 (210 x 297 mm) or Letter (8.5 x 11 in) at dpi, with margins of 1/6 inch all round.
  static PageFormat A4(int dpi = 300);
  static PageFormat Letter(int dpi = 300);
  // Letter where the locale's paper is Letter (LC_PAPER, then LANG: the United States and
  // Canada), else A4.
  static PageFormat LocaleDefault(int dpi = 300);
  int PrintableWidth() const { return width - margin_left - margin_right; }
  int PrintableHeight() const { return height - margin_top - margin_bottom; }
};

// Closed outlines drawn as vector paths over a page's pixels, so that they stay sharp at any
// size. A point (x, y) lands on page pixel (ox + x * scale, oy + y * scale).
struct PagePath {
  std::vector<std::vector<gfx::Pt>> loops;
  double scale = 1.0;
  double ox = 0, oy = 0;
  double width = 1.0;  // line width in page pixels
  gfx::Colour colour = 0;
};

// A page as a recorder sees it: the page reduced by a whole factor (so that it is at most
// kRecordWidth pixels wide), with its pictures and the lines of its paths drawn in.
struct RecordedPage {
  static constexpr int kRecordWidth = 1000;
  int width = 0, height = 0, dpi = 0;  // the real page
  int factor = 1;
  std::unique_ptr<gfx::Surface> picture;
  int paths = 0;
};
// Every page that ends is handed to the recorder (the headless back end keeps them for
// tests); null stops recording. Called on the thread that prints.
using PageRecorder = std::function<void(RecordedPage page)>;
void SetPageRecorder(PageRecorder recorder);

// One PDF document being written: pages made of pictures put at pixel positions plus vector
// paths above them. It is written to a temporary file beside the target and renamed over it
// only when the document ends well, so an aborted or failed document never leaves half a file
// where the player asked for one.
class PdfDocument {
 public:
  // Opens the document; nullptr with *error set (an errno value) when the temporary file
  // cannot be made.
  static std::unique_ptr<PdfDocument> Create(const std::string& path, const PageFormat& format,
                                             int* error);
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  // An unfinished document is aborted.
  ~PdfDocument();

  const PageFormat& Format() const { return format_; }
  const std::string& Path() const { return path_; }

  // Page steps; false when the document has failed (out of memory, a write error).
  bool StartPage();
  // Puts a picture (32-bit, or 1-bit as black and white) on the open page with its top-left
  // corner at page pixel (x, y). The pixels are copied, so the picture may be reused at once.
  bool PutImage(const gfx::Surface& image, int x, int y);
  bool AddPath(const PagePath& path);
  bool EndPage();
  // Ends the document: the file is complete on disk under its name. False (and no file) when
  // anything failed on the way.
  bool Finish();
  // Drops the document and its temporary file.
  void Abort();
  int Pages() const { return pages_; }
  // A short text of the last failure (cairo's own words).
  const std::string& Failure() const { return failure_; }

 private:
  PdfDocument() = default;
  bool Check();

  PageFormat format_;
  std::string path_;
  std::string temp_path_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  FILE* stream_file_ = nullptr;
  bool page_open_ = false;
  bool done_ = false;
  int pages_ = 0;
  std::string failure_;
  std::unique_ptr<gfx::Surface> record_;  // the reduced page, while a recorder is set
  int record_factor_ = 1;
  int record_paths_ = 0;
};

}  // namespace prn
