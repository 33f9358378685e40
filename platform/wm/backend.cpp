/*
 * Keeps a table of back-end factories, builds the one chosen by name, and sends alerts to
 * whichever back end is set for them. Factories have to be registered before CreateBackend looks
 * them up; only the headless one can be built without an entry.
 */
#include "platform/wm/backend.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/sys/environment.h"

namespace wm {
namespace {

// Built on first use, so registering from another file's static initialiser works in whatever
// order those run.
std::map<std::string, BackendFactory>& Registry() {
  static std::map<std::string, BackendFactory> registry;
  return registry;
}

std::mutex g_alert_mutex;
Backend* g_alert_backend = nullptr;

}  // namespace

void RegisterBackend(const char* name, BackendFactory factory) {
  Registry()[name] = std::move(factory);
}

std::unique_ptr<Backend> CreateBackend(std::string* error) {
  std::string name = plat::GetEnv("QVDL_BACKEND");
  if (name.empty()) name = Registry().count("sdl") ? "sdl" : "headless";
  auto it = Registry().find(name);
  if (it == Registry().end() && name == "headless") {
    gfx::Pt size = HeadlessBackend::SizeFromEnvironment();
    auto headless = std::make_unique<HeadlessBackend>(size.x, size.y);
    // Started as a program (a script, a test of the whole program), nobody will close it.
    headless->CloseWhenIdle(1000);
    return headless;
  }
  if (it == Registry().end()) {
    if (error) *error = "no back end named \"" + name + "\"";
    return nullptr;
  }
  std::unique_ptr<Backend> backend = it->second();
  if (!backend && error) *error = "the \"" + name + "\" back end could not start";
  return backend;
}

void Alert(const char* title, const char* text) {
  // Held during the back end's Alert too, so the target cannot be changed mid-alert; that Alert
  // must not call back into these two functions.
  std::lock_guard<std::mutex> lock(g_alert_mutex);
  if (g_alert_backend) {
    g_alert_backend->Alert(title, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", title, text);
}

void SetAlertBackend(Backend* backend) {
  std::lock_guard<std::mutex> lock(g_alert_mutex);
  g_alert_backend = backend;
}

}  // namespace wm
