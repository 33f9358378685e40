/*
 * Prints by writing a PDF document, either straight to the chosen file or to a temporary file that
 * EndDoc submits to a print destination. The calls run in the order StartDoc, StartPage, drawing,
 * EndPage, EndDoc; doc_ is set only between StartDoc and EndDoc or AbortDoc, and the steps in
 * between fail without it. Failed document operations leave their reason in failure_.
 */
#include "graphics/printdevice.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A private temporary name for a document on its way to the print server.
std::string SpoolPath() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string dir = tmp != nullptr && *tmp ? tmp : "/tmp";
  std::string path = dir + "/qvdl-print-XXXXXX";
  // mkstemp replaces the six X characters in place and creates the file, which reserves the name.
  // The descriptor is closed at once because the document is opened by path.
  int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace

std::unique_ptr<PdfPrintDevice> PdfPrintDevice::ToFile(const std::string& file_path,
                                                       const prn::PageFormat& format) {
  std::unique_ptr<PdfPrintDevice> d(new PdfPrintDevice());
  d->format_ = format;
  d->to_file_ = true;
  d->file_path_ = file_path;
  return d;
}

std::unique_ptr<PdfPrintDevice> PdfPrintDevice::ToDestination(const prn::Destination& dest,
                                                              const prn::PageFormat& format) {
  std::unique_ptr<PdfPrintDevice> d(new PdfPrintDevice());
  d->format_ = format;
  d->to_file_ = false;
  d->dest_ = dest;
  return d;
}

PdfPrintDevice::~PdfPrintDevice() {
  // The document goes first, so that nothing still has the temporary file in use when it is
  // unlinked.
  doc_.reset();
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
}

int PdfPrintDevice::StartDoc(const char* name) {
  // One document at a time: a second start is refused and leaves the open one alone.
  if (doc_) return -1;
  doc_name_ = name != nullptr ? name : "";
  std::string target = file_path_;
  if (!to_file_) {
    temp_path_ = SpoolPath();
    if (temp_path_.empty()) {
      failure_ = std::strerror(errno);
      return -errno;
    }
    target = temp_path_;
  }
  int error = 0;
  doc_ = prn::PdfDocument::Create(target, format_, &error);
  if (!doc_) {
    failure_ = std::strerror(error);
    // Keeps the result negative whatever the error: code 13 returns -13, while 0 or less becomes
    // -1.
    return error > 0 ? -error : -1;
  }
  return 1;
}

int PdfPrintDevice::StartPage() {
  if (!doc_ || !doc_->StartPage()) {
    if (doc_) failure_ = doc_->Failure();
    return -1;
  }
  return doc_->Pages() + 1;
}

int PdfPrintDevice::EndPage() {
  if (!doc_ || !doc_->EndPage()) {
    if (doc_) failure_ = doc_->Failure();
    return -1;
  }
  return doc_->Pages();
}

int PdfPrintDevice::EndDoc() {
  if (!doc_) return -1;
  const bool ok = doc_->Finish();
  if (!ok) failure_ = doc_->Failure();
  // The document is finished and released before submission, so the destination receives a
  // complete file.
  doc_.reset();
  if (!ok) return -1;
  if (to_file_) return 1;
  job_id_ = prn::SubmitPdf(dest_, temp_path_, doc_name_, &failure_);
  unlink(temp_path_.c_str());
  temp_path_.clear();
  // A submitted document returns its job id and a saved file returns 1. A submission without a
  // positive id gives -2, which tells it apart from the -1 of a document that could not be
  // finished.
  return job_id_ > 0 ? job_id_ : -2;
}

// May be called with no document open, and returns 1 in that case too.
int PdfPrintDevice::AbortDoc() {
  if (doc_) doc_->Abort();
  doc_.reset();
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
  return 1;
}

bool PdfPrintDevice::PutImage(const gfx::Surface& image, int x, int y) {
  if (!doc_) return false;
  if (doc_->PutImage(image, x, y)) return true;
  failure_ = doc_->Failure();
  return false;
}

bool PdfPrintDevice::AddPath(const prn::PagePath& path) {
  if (!doc_) return false;
  if (doc_->AddPath(path)) return true;
  failure_ = doc_->Failure();
  return false;
}
