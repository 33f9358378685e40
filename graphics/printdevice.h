#pragma once

#include <memory>
#include <string>

#include "platform/gfx/surface.h"
#include "platform/print/pdfdocument.h"
#include "platform/print/printers.h"

// Raster abilities a device reports.
enum RasterCaps : unsigned {
  kRcBitBlt = 0x0001,      // takes pictures at all
  kRcStretchBlt = 0x0800,  // takes pictures scaled to any size
};

// The document and page calls of a printer, answering as a driver does: the document start
// gives a value above 0 on success, every other step a value of 0 or more. Pages are drawn by
// putting pictures (and vector paths) on them while a page is open.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual int StartDoc(const char* name) = 0;
  virtual int StartPage() = 0;
  virtual int EndPage() = 0;
  virtual int EndDoc() = 0;
  virtual int AbortDoc() = 0;
  virtual bool PutImage(const gfx::Surface& image, int x, int y) = 0;
  virtual bool AddPath(const prn::PagePath& path) = 0;
  // The page in device pixels with the device's resolution and margins.
  virtual const prn::PageFormat& Format() const = 0;
  virtual unsigned Caps() const { return kRcBitBlt | kRcStretchBlt; }
  // What went wrong last, in the device's words (may be empty).
  virtual std::string Failure() const { return ""; }
  // The device's name as the player chose it.
  virtual std::string Name() const = 0;
};

// The program's printer: a PDF document written through cairo, then saved as a file where the
// player chose or handed to a CUPS destination.
class PdfPrintDevice : public PrintDevice {
 public:
  // A device that saves the document as file_path.
  static std::unique_ptr<PdfPrintDevice> ToFile(const std::string& file_path,
                                                const prn::PageFormat& format);
  // A device that prints on a CUPS destination (the document passes through a temporary
  // file that is removed once handed over).
  static std::unique_ptr<PdfPrintDevice> ToDestination(const prn::Destination& dest,
                                                       const prn::PageFormat& format);
  ~PdfPrintDevice() override;

  int StartDoc(const char* name) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;
  bool PutImage(const gfx::Surface& image, int x, int y) override;
  bool AddPath(const prn::PagePath& path) override;
  const prn::PageFormat& Format() const override { return format_; }
  std::string Failure() const override { return failure_; }
  std::string Name() const override { return to_file_ ? file_path_ : dest_.name; }
  // The job id the server gave the last document (0 before any).
  int JobId() const { return job_id_; }

 private:
  PdfPrintDevice() = default;

  prn::PageFormat format_;
  bool to_file_ = true;
  std::string file_path_;
  prn::Destination dest_;
  std::string doc_name_;
  std::string temp_path_;
  std::unique_ptr<prn::PdfDocument> doc_;
  std::string failure_;
  int job_id_ = 0;
};
