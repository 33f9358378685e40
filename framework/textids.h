#pragma once

// Dictionary text numbers that more than one window (or a window and its test) ask for, by name,
// so that the places that must show the same text cannot drift apart. A number asked for in one
// place only stays there, beside its own comment. The numbers are fixed: they are the keys of
// every language's dictionary.
namespace txt {

// --- Labels (kind "lbl"); the standard buttons' are keyed by their control numbers
inline constexpr int kLabelOk = 1;            // "OK"
inline constexpr int kLabelCancel = 2;        // "Cancel"
inline constexpr int kLabelHelp = 119;        // "&Help"
inline constexpr int kLabelPieceSize = 3068;  // "Piece size", over the size slider

// --- Strings (kind "str")
inline constexpr int kDontAskAgain = 38;  // the tick box of a question that need not come again
inline constexpr int kPieces = 500;       // "Pieces", after a count
inline constexpr int kGameChanged = 510;  // the question whether to save the changed game
inline constexpr int kBy = 541;           // "by", before the player's or maker's name
inline constexpr int kHintCtrl = 591;     // "Ctrl+", before a key in a shortcut text
inline constexpr int kPictureOnClipboard = 800;  // the offer of a puzzle from the clipboard
inline constexpr int kMakeAPuzzle = 999;    // the title of the picture chooser of the puzzle maker
inline constexpr int kBarText = 1019;       // the action bar's text: the mouse buttons
inline constexpr int kBarTurnHint = 1020;   // added to it when pieces may be turned
inline constexpr int kGameSaved = 12102;    // the status line after saving: "Game saved: "%s""
inline constexpr int kTitleOfHelp = 12600;  // the help window's title
inline constexpr int kPdfFile = 13000;      // "PDF file": the printer that writes a PDF file
inline constexpr int kNoRotation = 13401;   // "no rotation", in rankings and certificates

}  // namespace txt
