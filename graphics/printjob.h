#pragma once

#include <memory>

#include "foundation/status.h"
#include "graphics/printdevice.h"

// The error code of every failed print step; the detail names the step and the device's value.
constexpr int kErrPrintStep = 37;
// A device that reports no raster abilities.
constexpr int kErrNoRaster = 35;

// One print job on a device: the document and page steps, every failure turned into a status.
// A failed step aborts the document first (unless it is the abort itself) and reports code 37
// with "<step> <value>"; the error box shows it at once unless the job was asked to only
// return it. Once aborted, the job makes no further device call and shows nothing more: later
// steps answer an error that is already taken.
class PrintJob {
 public:
  explicit PrintJob(std::unique_ptr<PrintDevice> device);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // With quiet, failures are returned untaken instead of shown.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  [[nodiscard]] Status StartDoc(const char* name);
  [[nodiscard]] Status StartPage();
  [[nodiscard]] Status EndPage();
  // EndPage, then StartPage when that went well.
  [[nodiscard]] Status NewPage();
  // Ends an open page first (and stops when that fails), then the document.
  [[nodiscard]] Status EndDoc();
  [[nodiscard]] Status AbortDoc();

  PrintDevice& Device() { return *device_; }
  // -1 once the document started, then 0, 1, ... counted at each page start.
  int PageNumber() const { return page_number_; }
  bool PageOpen() const { return page_open_; }
  bool Aborted() const { return aborted_; }
  bool DocOpen() const { return doc_open_; }

 private:
  Status Fail(const char* step, int value);
  Status AfterAbort() const;

  std::unique_ptr<PrintDevice> device_;
  int page_number_ = -1;
  bool page_open_ = false;
  bool doc_open_ = false;
  bool aborted_ = false;
  bool quiet_ = false;
};
