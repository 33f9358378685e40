#include "platform/print/printers.h"

// The printers of a program that travels without the game: none. Everything that asks for
// printers finds an empty list and the locale's paper, and a job has nowhere to go.
namespace prn {

std::vector<Destination> ListDestinations() {
  return {};
}

std::string DefaultDestination() {
  return "";
}

PageFormat DestinationFormat(const std::string& /*name*/, int dpi) {
  return PageFormat::LocaleDefault(dpi);
}

int SubmitPdf(const Destination& /*dest*/, const std::string& /*pdf_path*/,
              const std::string& /*title*/, std::string* error) {
  *error = "no printer";
  return 0;
}

}  // namespace prn
