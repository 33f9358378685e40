/*
 * Opens the main window and runs the message loop. RunMainWindow sees to an App before making the
 * window; Open then creates it, registers it and shows it, and calls Opened last, when the handle
 * exists.
 */
#include "framework/mainwindow.h"

#include <cstring>
#include <memory>

#include "framework/app.h"

namespace {
// The colour of an empty board.
constexpr gfx::Colour kBoardColour = gfx::Rgb(72, 96, 80);
}  // namespace

MainWindow::MainWindow() : Window(nullptr, 0) {}

bool MainWindow::Open(const char* title) {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  wm::CreateParams p;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleMinBox | wm::kStyleMaxBox |
            wm::kStyleBareMaximised | wm::kStyleAcceptFiles | wm::kStyleDoubleClicks;
  p.frame = wm::Frame::kSizable;
  int w = ws.ScreenWidth(), h = ws.ScreenHeight();
  // Three quarters of the screen, centred: 1600 by 800 gives 1200 by 600 at 200, 100.
  p.rect = gfx::Box::Xywh(w / 8, h / 8, w * 3 / 4, h * 3 / 4);
  p.title = title ? title : "";
  p.background = kBoardColour;
  if (!Create(p)) return false;
  app->SetMainWindow(this);
  ws.SetPrimary(Handle());
  ws.AddClipboardListener(Handle());
  ws.ShowWindow(Handle(), wm::Show::kMaximise);
  Opened();
  return true;
}

bool MainWindow::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "MainWindow")) return true;
  return !exact && Window::IsA(name, false);
}

int RunMainWindow(const char* title, const std::function<MainWindow*()>& make) {
  std::unique_ptr<App> own;
  // Stays null when an App exists already; otherwise it keeps the new one until the loop has
  // ended.
  if (!App::Get()) own = std::make_unique<App>();
  App* app = App::Get();
  if (!app->Ok()) return 1;
  MainWindow* main = make ? make() : new MainWindow();
  if (!main->Open(title)) {
    main->Destroy(0);
    return 1;
  }
  return app->Run();
}
