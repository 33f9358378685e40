/*
 * Lists CUPS destinations, reads their default page and submits PDF files to them. A destination
 * travels as a "queue" or "queue/instance" name plus its saved options: ListDestinations builds
 * both, DestinationFormat splits the name again to look up the media, and SubmitPdf sends the
 * options along with the job. No connection or list is kept between calls, so each one asks CUPS
 * afresh.
 */
#include "platform/print/printers.h"

#include <cups/cups.h>

#include <cstring>

namespace prn {

namespace {

std::string DestName(const cups_dest_t& d) {
  std::string name = d.name != nullptr ? d.name : "";
  if (d.instance != nullptr && *d.instance) name += std::string("/") + d.instance;
  return name;
}

}  // namespace

std::vector<Destination> ListDestinations() {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<Destination> out;
  for (int i = 0; i < n; i++) {
    Destination d;
    d.name = DestName(dests[i]);
    d.is_default = dests[i].is_default != 0;
    if (const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options)) {
      d.info = info;
    }
    for (int k = 0; k < dests[i].num_options; k++) {
      // Descriptions of the queue are not job options.
      const char* key = dests[i].options[k].name;
      // For example "printer-info" and "device-uri" are dropped here, while "sides" is kept and
      // goes out with each job.
      if (std::strncmp(key, "printer-", 8) == 0 || std::strncmp(key, "device-", 7) == 0 ||
          std::strcmp(key, "marker-change-time") == 0) {
        continue;
      }
      d.options.emplace_back(key, dests[i].options[k].value);
    }
    out.push_back(std::move(d));
  }
  // The strings in out are copies, so the CUPS array can be released here.
  cupsFreeDests(n, dests);
  return out;
}

std::string DefaultDestination() {
  for (const Destination& d : ListDestinations()) {
    if (d.is_default) return d.name;
  }
  return "";
}

PageFormat DestinationFormat(const std::string& name, int dpi) {
  // The locale's paper stays in force unless the destination, its details and a default size with
  // positive dimensions are all found.
  PageFormat f = PageFormat::LocaleDefault(dpi);
  std::string queue = name, instance;
  // "lab/draft" becomes queue "lab" and instance "draft"; without a slash the instance is passed
  // as null, which asks for the plain queue.
  if (size_t slash = name.find('/'); slash != std::string::npos) {
    queue = name.substr(0, slash);
    instance = name.substr(slash + 1);
  }
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (dest == nullptr) return f;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    cups_size_t size;
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 &&
        size.length > 0) {
      // Media sizes come in hundredths of millimetres.
      auto px = [dpi](int hmm) { return static_cast<int>(static_cast<int64_t>(hmm) * dpi / 2540); };
      // A width of 21000 at 300 dpi gives 21000 * 300 / 2540 = 2480 pixels. Size and margins are
      // replaced together, so they describe the same sheet.
      f.width = px(size.width);
      f.height = px(size.length);
      f.margin_left = px(size.left);
      f.margin_right = px(size.right);
      f.margin_top = px(size.top);
      f.margin_bottom = px(size.bottom);
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return f;
}

int SubmitPdf(const Destination& dest, const std::string& pdf_path, const std::string& title,
              std::string* error) {
  std::string queue = dest.name;
  // The server knows only the queue; what sets an instance apart is its options, which are added
  // below.
  if (size_t slash = queue.find('/'); slash != std::string::npos) queue.resize(slash);
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [k, v] : dest.options)
    count = cupsAddOption(k.c_str(), v.c_str(), count, &options);
  // Added last because cupsAddOption replaces an option of the same name, so a saved
  // document-format cannot override the PDF type.
  count = cupsAddOption("document-format", "application/pdf", count, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdf_path.c_str(), title.c_str(),
                                 count, options);
  cupsFreeOptions(count, options);
  if (job <= 0) {
    const char* words = cupsLastErrorString();
    *error = words != nullptr && *words ? words : "the print server refused the job";
    return 0;
  }
  return job;
}

}  // namespace prn
