/*
 * Keeps at most one help window on record and opens it, or brings it forward, at a topic. The
 * folder, language, reading hook and window handle live in one static state shared by these
 * functions. Show finds the owner, reuses the window that OpenWindow returns if its parent still
 * fits, and otherwise loads a book and builds a new one. A new folder or language therefore counts
 * from the next LoadBook on.
 */
#include "framework/help.h"

#include "foundation/path.h"
#include "framework/app.h"
#include "framework/texts.h"
#include "framework/whelp.h"

namespace {

struct HelpState {
  // The open window is known by its platform handle: a handle is never given to another window.
  wm::WinId window = wm::kNoWindow;
  std::string folder;
  std::string language;
  std::function<void(bool)> reading;
};

HelpState& State() {
  static HelpState state;
  return state;
}

}  // namespace

namespace help {

WHelp* OpenWindow() {
  HelpState& s = State();
  if (App::Get() == nullptr || s.window == wm::kNoWindow) return nullptr;
  ::Window* w = ::Window::FromHandle(s.window);
  // The window may have been closed since Show stored its handle; a stale handle is forgotten
  // here. The exact class test is what makes the cast below valid.
  if (w == nullptr || !w->IsA("WHelp", true)) {
    s.window = wm::kNoWindow;
    return nullptr;
  }
  return static_cast<WHelp*>(w);
}

void SetFolder(const std::string& folder) {
  State().folder = folder;
}

void SetLanguage(const std::string& code) {
  State().language = code;
}

void SetReadingHook(std::function<void(bool reading)> hook) {
  State().reading = std::move(hook);
}

void TellReading(bool reading) {
  // A copy: the hook may set another.
  const std::function<void(bool)> hook = State().reading;
  if (hook) hook(reading);
}

HelpBook LoadBook(std::string* problem) {
  HelpState& s = State();
  std::string language = s.language;
  if (language.empty()) {
    if (Traductor* t = TheTraductor()) language = t->CurrentLanguage().c_str();
  }
  // Reached when no language was set and there is no translator or it names none.
  if (language.empty()) language = "eng";
  const std::string folder = s.folder.empty() ? Path::DataFolder().c_str() : s.folder;
  const std::string file = HelpBook::FileFor(folder, language);
  HelpBook book;
  problem->clear();
  Status st = book.Load(file.c_str());
  if (st.Failed()) {
    *problem = st.Text().c_str();
    st.Take();
  }
  return book;
}

void Show(int topic) {
  App* app = App::Get();
  if (app == nullptr || !app->Ok()) return;
  HelpState& s = State();
  // A modal window disables everything it does not own: the help must belong to it.
  ::Window* owner = app->ModalStack().empty() ? app->MainWindow() : app->ModalStack().back();
  WHelp* open = OpenWindow();
  // A window under the wrong owner is not moved but destroyed, and the branch below builds another
  // with a freshly loaded book.
  if (open != nullptr && open->Parent() != owner) {
    open->Destroy(0);
    open = nullptr;
  }
  if (open == nullptr) {
    std::string problem;
    HelpBook book = LoadBook(&problem);
    open = new WHelp(owner, std::move(book), problem);
    if (!open->Handle()) {
      open->Destroy(0);
      return;
    }
    // Recorded only once the window exists, so a failed creation is never taken for an open help.
    s.window = open->Handle();
    open->ShowTopic(topic);
    app->Wm().ShowWindow(open->Handle(), wm::Show::kShow);
  } else {
    open->ShowTopic(topic);
  }
  app->Wm().BringToTop(open->Handle());
  app->Wm().Activate(open->Handle());
}

}  // namespace help
