#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/print/pdfdocument.h"

// The printers of the desktop: the destinations of the CUPS server this user talks to (the one
// CUPS_SERVER or the user's client.conf names, else the local one).
namespace prn {

struct Destination {
  std::string name;  // "queue" or "queue/instance"
  std::string info;  // the queue's description, may be empty
  bool is_default = false;
  // The destination's own options (lpoptions), handed back with every job.
  std::vector<std::pair<std::string, std::string>> options;
};

// Every destination, the default one marked; empty when there is no server or no queue.
std::vector<Destination> ListDestinations();
// The default destination's name, or "" when there is none.
std::string DefaultDestination();
// The page the destination prints on by default (its default media, with its margins), at
// dpi; the locale's paper when the server cannot tell.
PageFormat DestinationFormat(const std::string& name, int dpi = 300);
// Hands a finished PDF file to the destination as one job with the destination's options.
// Returns the job id, or 0 with *error set to the server's words.
int SubmitPdf(const Destination& dest, const std::string& pdf_path, const std::string& title,
              std::string* error);

}  // namespace prn
