#pragma once

#include "framework/wbaseinfo.h"
#include "scores/certificate.h"

// Modes of the certificate window.
enum CertMode : int {
  kCertReceived = 1,  // a certificate received: the player may add it to the ranking
  kCertOwn = 2,       // the certificate just made
  kCertEntry = 4,     // an entry of the ranking shown as a certificate
};

// The certificate window: the puzzle, the level, the player, helps, time and score of one
// certificate, a note on what certificates are for, and its buttons.
class WCert : public WBaseInfo {
 public:
  static constexpr int kIdAdd = 4500;

  WCert(Window* owner, const Certificate& cert, int mode);
  // The gift certificate window.
  WCert(Window* owner, const GiftScore& gift);
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;
};

// Shows a certificate and answers the button that closed the window (kIdAdd to add it).
int RunCertWindow(Window* owner, const Certificate& cert, int mode);
int RunGiftCertWindow(Window* owner, const GiftScore& gift);
// The level's description as the window shows it: the grid, the rotation and the cut style.
std::string LevelDescription(int columns, int rows, bool no_rotation, int style);
