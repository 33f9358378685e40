// The window system's hot paths: composing and presenting the screen, and a mouse move from
// raw input to a window's handler. With QVDL_BACKEND=sdl and a display (Xvfb), the frames per
// second of a 300 x 300 sprite following the mouse across a 1920 x 1080 screen are measured on
// the real back end as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/sys/environment.h"
#include "platform/wm/windowsystem.h"

namespace {

// A screen with one maximised window painted in stripes, so composing copies real pixels.
struct Screen {
  explicit Screen(std::unique_ptr<wm::Backend> backend) {
    ws = std::make_unique<wm::WindowSystem>(std::move(backend));
    wm::CreateParams p;
    p.rect = gfx::Box::Xywh(0, 0, ws->ScreenWidth(), ws->ScreenHeight());
    p.proc = [](wm::Msg& m) {
      if (m.kind == wm::MsgKind::kPaint)
        for (int y = 0; y < 1080; y += 8) m.dc->FillBox({0, y, 1920, y + 4}, gfx::Rgb(200, 0, 0));
      return false;
    };
    win = ws->Create(p);
    ws->ShowWindow(win, wm::Show::kShow);
    ws->UpdateAll();
    ws->Flush();
  }
  std::unique_ptr<wm::WindowSystem> ws;
  wm::WinId win;
};

void BM_ComposeFullScreen(benchmark::State& state) {
  Screen s(std::make_unique<wm::HeadlessBackend>(1920, 1080));
  for (auto _ : state) {
    s.ws->Damage({0, 0, 1920, 1080});
    s.ws->Flush();
  }
  state.SetLabel("1920x1080, headless");
}
BENCHMARK(BM_ComposeFullScreen)->Unit(benchmark::kMillisecond);

void BM_ComposeSmallRect(benchmark::State& state) {
  Screen s(std::make_unique<wm::HeadlessBackend>(1920, 1080));
  int x = 0;
  for (auto _ : state) {
    s.ws->Damage(gfx::Box::Xywh(x, 500, 64, 64));
    s.ws->Flush();
    x = (x + 64) % 1800;
  }
  state.SetLabel("64x64 of 1920x1080, headless");
}
BENCHMARK(BM_ComposeSmallRect)->Unit(benchmark::kMicrosecond);

// A window that counts the mouse events it is given.
class Target : public Window {
 public:
  Target() : Window(nullptr, 0) {}
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code == EV_MOUSE) {
      moves++;
      return ev.Handle();
    }
    return Window::HandleEvent(ev);
  }
  long moves = 0;
};

void BM_MouseMoveToHandler(benchmark::State& state) {
  auto backend = std::make_unique<wm::HeadlessBackend>(1920, 1080);
  wm::HeadlessBackend* hb = backend.get();
  App app(std::make_unique<wm::WindowSystem>(std::move(backend)));
  auto* t = new Target();
  wm::CreateParams p;
  p.rect = {0, 0, 1920, 1080};
  t->Create(p);
  app.Wm().ShowWindow(t->Handle(), wm::Show::kShow);
  app.Wm().UpdateAll();
  int x = 0;
  wm::Msg m;
  for (auto _ : state) {
    hb->MouseMove(100 + (x++ & 255), 400);
    while (app.Wm().PeekMessage(&m)) app.ProcessMessage(m);
  }
  if (t->moves < static_cast<long>(state.iterations())) state.SkipWithError("moves lost");
  state.SetLabel("raw input to EV_MOUSE in a handler");
  t->Destroy(0);
}
BENCHMARK(BM_MouseMoveToHandler)->Unit(benchmark::kMicrosecond);

// A 300 x 300 sprite with its mask crossing the screen one step per frame; on the SDL back end
// every frame is presented to the display.
void BM_SpriteFollowsMouse(benchmark::State& state) {
  std::string error;
  std::unique_ptr<wm::Backend> backend;
  if (plat::GetEnv("QVDL_BACKEND") == "sdl") backend = wm::CreateBackend(&error);
  if (!backend) backend = std::make_unique<wm::HeadlessBackend>(1920, 1080);
  std::string name = backend->Name();
  Screen s(std::move(backend));
  auto image = gfx::Surface::Create(300, 300, 32);
  auto mask = gfx::Surface::Create(300, 300, 32);
  for (int y = 0; y < 300; y++)
    for (int x = 0; x < 300; x++) {
      bool in = (x - 150) * (x - 150) + (y - 150) * (y - 150) < 150 * 150;
      mask->Set(x, y, in ? 0 : gfx::kWhitePixel);
      image->Set(x, y, in ? gfx::MakePixel(x % 256, y % 256, 128) : 0);
    }
  int id = s.ws->CreateSprite(std::move(image), std::move(mask), {0, 0});
  int x = 0, step = 8;
  for (auto _ : state) {
    x += step;
    if (x < 0 || x > s.ws->ScreenWidth() - 300) step = -step;
    s.ws->MoveSprite(id, {x, (x * 3 / 4) % std::max(1, s.ws->ScreenHeight() - 300)});
    // At once: the ceiling, not the display's refresh that the program keeps to.
    s.ws->FlushNow();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(name + " " + std::to_string(s.ws->ScreenWidth()) + "x" +
                 std::to_string(s.ws->ScreenHeight()));
}
BENCHMARK(BM_SpriteFollowsMouse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
