#pragma once

#include <cstdint>

#include "foundation/status.h"
#include "foundation/vstring.h"

class Window;

namespace gifts {

// How a test run ended.
enum class GiftTestEnd { kEnded, kTimedOut, kCancelled, kNotStarted };

// The settings file a test run hands to the gift, in the gift's private folder.
inline constexpr const char* kTestSettingsName = "qvgtest.ini";
// How long a gift may take to answer before its test counts as failed.
inline constexpr uint32_t kTestTimeoutMs = 60000;

// Starts the gift once in its test mode and waits for it: the private settings file in folder
// holds "?" under "qvg"/"test" first; the gift is started with an argument vector (its path
// and "/test:" with that file's path) in folder and asked every 100 ms whether it has ended.
// With the windows running, a progress window (text 1009, 0, 25, 75 and 100 %) with Cancel runs
// modally over owner meanwhile, so that it takes no input; without windows the wait is a plain one.
// *value gets what the gift wrote there (empty when it wrote nothing). Returns how it ended.
GiftTestEnd RunGiftTest(Window* owner, const char* gift, const char* folder, VString* value,
                        uint32_t timeout_ms = kTestTimeoutMs);

// Whether what a gift wrote means it passed.
bool GiftTestPassed(const VString& value);
// The text of the box that tells of a failed test: message 1008, a line break, the value.
VString GiftTestFailureText(const VString& value);
// Shows that box over owner (caption 1005).
void ShowGiftTestFailure(Window* owner, const VString& value);

}  // namespace gifts
