// What the player waits for in the help and the about box: F1 until the help window is on the
// screen (reading the compiled help, laying out the page, painting it), a search of the whole
// help, and one step of the credits animation painted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/credits.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/help.h"
#include "framework/helpbook.h"
#include "framework/wcredits.h"
#include "framework/whelp.h"
#include "platform/backend/headless/headlessbackend.h"

namespace {

std::string HelpFolder() {
  return std::string(Path::ProgramFolder().c_str());
}

void BM_OpenHelpAtAPage(benchmark::State& state) {
  App app(std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(1280, 800)));
  help::SetFolder(HelpFolder());
  help::SetLanguage("eng");
  for (auto _ : state) {
    help::Show(151);
    app.Wm().UpdateAll();
    state.PauseTiming();
    if (WHelp* w = help::OpenWindow()) w->Destroy(0);
    state.ResumeTiming();
  }
  state.SetLabel("topic 151, 1280x800, headless");
}
BENCHMARK(BM_OpenHelpAtAPage)->Unit(benchmark::kMillisecond);

void BM_SearchTheHelp(benchmark::State& state) {
  HelpBook book;
  if (book.Load((HelpFolder() + "/qvdleng.hlp").c_str()).Failed()) {
    state.SkipWithError("no compiled help beside the benchmark");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(book.Search("turn piece"));
  state.SetLabel(std::to_string(book.Topics().size()) + " pages");
}
BENCHMARK(BM_SearchTheHelp)->Unit(benchmark::kMicrosecond);

class Stopper : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    App::Get()->Wm().PostQuit(0);
    return ev.Handle();
  }
};

// The message loop over one step of the virtual clock: the timer, the step, the frame painted
// and presented.
void BM_CreditsStep(benchmark::State& state) {
  App app(std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(1280, 800)));
  auto* w = new WCredits(nullptr, CreditsText(), WCredits::kSilent | WCredits::kKeepOpen);
  Stopper stop;
  for (auto _ : state) {
    app.Post(&stop, new Event(1, EVF_OWNED), app.Ticks() + 40);
    app.Run();
    if (w->Done()) {
      // Every block is in: the credits start again, which is not timed.
      state.PauseTiming();
      w->Destroy(0);
      w = new WCredits(nullptr, CreditsText(), WCredits::kSilent | WCredits::kKeepOpen);
      state.ResumeTiming();
    }
  }
  w->Destroy(0);
  state.SetLabel("one 40 ms step, painted");
}
BENCHMARK(BM_CreditsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
