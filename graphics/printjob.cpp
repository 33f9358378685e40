/*
 * Runs the steps of a print job against the device it owns and sends failed device answers through
 * Fail. A document goes StartDoc, StartPage, NewPage between pages, then EndDoc; aborted_ and
 * doc_open_ decide whether a step reaches the device at all. Nothing clears aborted_ again, so a
 * failure ends the job for good, while a document that ended well may be followed by another
 * StartDoc.
 */
#include "graphics/printjob.h"

#include <string>

PrintJob::PrintJob(std::unique_ptr<PrintDevice> device) : device_(std::move(device)) {}

PrintJob::~PrintJob() {
  // A job dropped half-way leaves no document behind on the device.
  if (doc_open_ && !aborted_) device_->AbortDoc();
}

// Also answers calls out of order, such as StartPage before StartDoc or a second StartDoc while a
// document is open; the flags stay as they were.
Status PrintJob::AfterAbort() const {
  Status s(kErrPrintStep, "AbortDoc");
  s.Take();
  return s;
}

Status PrintJob::Fail(const char* step, int value) {
  const bool aborting = std::string(step) == "AbortDoc";
  if (!aborting && doc_open_ && !aborted_) device_->AbortDoc();
  aborted_ = true;
  doc_open_ = false;
  page_open_ = false;
  // The device's own words follow, when it has any (a full disk, a refused job).
  const std::string why = device_->Failure();
  Status s = why.empty() ? Status::Format(kErrPrintStep, "%s %i", step, value)
                         : Status::Format(kErrPrintStep, "%s %i\r\n%s", step, value, why.c_str());
  if (!quiet_) s.Show();
  return s;
}

Status PrintJob::StartDoc(const char* name) {
  if (aborted_ || doc_open_) return AfterAbort();
  if (device_->Caps() == 0) {
    aborted_ = true;
    Status s(kErrNoRaster);
    if (!quiet_) s.Show();
    return s;
  }
  const int r = device_->StartDoc(name);
  // Unlike in the later steps, 0 counts as a failure here. doc_open_ is still false, so Fail makes
  // no AbortDoc call.
  if (r <= 0) return Fail("StartDoc", r);
  doc_open_ = true;
  page_number_ = -1;
  return Status();
}

Status PrintJob::StartPage() {
  if (aborted_ || !doc_open_) return AfterAbort();
  const int r = device_->StartPage();
  if (r < 0) return Fail("StartPage", r);
  page_open_ = true;
  page_number_++;
  return Status();
}

Status PrintJob::EndPage() {
  if (aborted_ || !doc_open_) return AfterAbort();
  const int r = device_->EndPage();
  // Cleared before the result is checked, so EndDoc does not end the same page twice.
  page_open_ = false;
  if (r < 0) return Fail("EndPage", r);
  return Status();
}

Status PrintJob::NewPage() {
  Status s = EndPage();
  if (s.Failed()) return s;
  return StartPage();
}

Status PrintJob::EndDoc() {
  if (aborted_ || !doc_open_) return AfterAbort();
  if (page_open_) {
    Status s = EndPage();
    if (s.Failed()) return s;
  }
  const int r = device_->EndDoc();
  if (r < 0) {
    // The document is gone on the device already; nothing is left to abort.
    doc_open_ = false;
    return Fail("EndDoc", r);
  }
  doc_open_ = false;
  return Status();
}

Status PrintJob::AbortDoc() {
  if (aborted_) return AfterAbort();
  const int r = device_->AbortDoc();
  aborted_ = true;
  doc_open_ = false;
  page_open_ = false;
  if (r < 0) return Fail("AbortDoc", r);
  return Status();
}
