#pragma once

#include <cstdint>

// Every command number of the program, by name. A command is an EV_COMMAND id sent by a menu
// item, a key, a button of the action bar or another window; the numbers are fixed (menus,
// keys and the dictionaries' labels of the menu items use them), so a number is given once here
// and nowhere else. Several windows answer the same number in their own way (1103 arranges the
// board or a box): one name serves them all. A window's own posted commands are listed too, so
// that no two windows pick the same number.
namespace cmd {

// --- The main window and the program
inline constexpr int kCancel = 2;      // a window's Cancel: closes it; with argument 100 from the
                                       // puzzle editor, only the windows that close for it
inline constexpr int kMinimise = 10;   // minimises the main window
inline constexpr int kMaximise = 11;   // maximises the main window
inline constexpr int kRestore = 12;    // restores a maximised window (a box)
inline constexpr int kClose = 13;      // the close box: ends the program from the board
inline constexpr int kExit = 111;      // ends the game and the program
inline constexpr int kAbout = 114;     // the credits window
inline constexpr int kShowHelp = 119;  // every Help button and the menus' help items
inline constexpr int kMainWindowTitle = 1001;  // the main window shows its title (Ctrl+T)
// The language chooser: its first language's command (+ i for the others), and the item
// that opens it.
inline constexpr int kLanguageFirst = 1150;
inline constexpr int kLanguageMenu = 13860;

// --- Games and puzzle files
inline constexpr int kSave = 102;           // saves the game
inline constexpr int kSaveAs = 103;         // saves the game under a new name
inline constexpr int kShelf = 1132;         // the shelf window, to choose a puzzle to open
inline constexpr int kLastPuzzle = 1133;    // the shelf window at the last puzzle played
inline constexpr int kHomePage = 1174;      // the program's home page
inline constexpr int kMakePuzzle = 1300;    // the window for making a puzzle from a picture
inline constexpr int kHowToPlay = 1301;     // the help at the topic on how to play
inline constexpr int kMakingStarts = 1302;  // broadcast: windows that offer a picture close
inline constexpr int kPieceSize = 1303;     // the piece-size dialog
inline constexpr int kGift = 1400;          // the gift packaging

// --- Play: the board, its helps and aids
inline constexpr int kJoinHelp = 1102;         // joins one pair (F5)
inline constexpr int kArrange = 1103;          // spreads the loose pieces of the board, or of a box
inline constexpr int kPreviewWindow = 1104;    // the floating preview window on or off
inline constexpr int kEdgesOnly = 1117;        // edges-only mode on (argument non-zero) or off
inline constexpr int kPreviewPanel = 1125;     // the board's preview panel: 0 shows, non-zero hides
inline constexpr int kGuidePicture = 1128;     // the guide picture in the assembly area on or off
inline constexpr int kGuideToggle = 1130;      // as kGuidePicture, from the framework's menu item
inline constexpr int kRefreshCursor = 1136;    // works the cursor's shape and the hover out again
inline constexpr int kHideClock = 2526;        // switches the clock on the board off
inline constexpr int kRemoveActionBar = 2530;  // removes the action bar for good, after a question
inline constexpr int kBackground = 6018;       // the background chooser of the board or a box

// --- Pieces and the rubber-band selection
inline constexpr int kPinGroup = 1126;          // pins the group of the piece under the menu
inline constexpr int kUnpinGroup = 1127;        // unpins that group
inline constexpr int kArrangeSelection = 1200;  // spreads the loose pieces around the selection
inline constexpr int kPinSelection = 1201;      // pins the group of every selected piece
inline constexpr int kUnpinSelection = 1202;    // unpins them
inline constexpr int kShowPartner = 1203;       // shows the partner of the nearest side
inline constexpr int kTurnLeft = 2000;          // turns the piece a quarter to the left
inline constexpr int kTurnRight = 2001;         // turns the piece a quarter to the right
inline constexpr int kLiftHidden = 2002;  // lifts the piece hidden under the one at the cursor

// --- Piece boxes
inline constexpr int kBoxMaxToggle = 1005;        // a box window between maximised and normal (Tab)
inline constexpr int kHideCollapsedBoxes = 1006;  // hides every collapsed box (0: asks first)
inline constexpr int kShowCollapsedBoxes = 1007;  // shows the collapsed boxes again
inline constexpr int kPlaceTabs = 1114;           // re-places the collapsed boxes' tabs
inline constexpr int kBoxOptions = 1116;          // the options window of one box
inline constexpr int kEmptyBox = 1119;            // moves a box's pieces to the board
inline constexpr int kCollapseBox = 1120;         // collapses an open box
inline constexpr int kOpenBox = 1121;             // opens a collapsed box
inline constexpr int kMaximiseBox = 1122;         // maximises an open box window

// --- Options, sounds and printing
inline constexpr int kGameOptions = 1008;     // the game's options window (F3)
inline constexpr int kPrint = 1009;           // printing the puzzle
inline constexpr int kOptions = 1106;         // the options window (F2)
inline constexpr int kSpecialOptions = 1112;  // the special options window (Ctrl+F12)
inline constexpr int kSounds = 2550;          // the sound settings window

// --- Scores
inline constexpr int kScoreWindow = 1107;         // the score window
inline constexpr int kScoreWindowAtPlace = 1108;  // the score window at its remembered place
inline constexpr int kRankingWindow = 3020;       // the ranking window (F4), competition mode only
inline constexpr int kGiftRankings = 5020;        // the score and ranking summary window
inline constexpr int kCertificate = 13450;        // a score certificate of the game
inline constexpr int kGiftCertificate = 13451;    // a gift ranking certificate

// --- The shelf window's commands to the main window
inline constexpr int kCloseShelf = 1165;  // closes the shelf window
inline constexpr int kRankings = 1171;    // the rankings of the shelf's puzzles

// --- Windows' own posted commands (each answered only by the window that posts it)
inline constexpr int kRunShelf = 12810;  // main window: opens the shelf outside any other command
inline constexpr int kShelfChosen = 12811;  // main window: carries out the shelf window's choice
inline constexpr int kSlideStep = 13453;    // ranking window: the next step of an insertion's slide
inline constexpr int kPollPreview = 13050;  // print window: looks at the preview's worker again
inline constexpr int kPollPrint = 13061;    // print progress window: looks at the print job again
inline constexpr int kCloseEditor = 0x7E10;  // puzzle editor: closes once its button is done
inline constexpr int kEditorPictureChanged = 0x7E12;  // to the gift panel: a new picture
inline constexpr int kPollGift = 14310;  // gift test run: asks whether the gift has ended

}  // namespace cmd

// The program's own event code that the main window sends and the game object answers, beside
// the framework's EV_ codes (which it must not reuse): the game on the board is about to go
// (another is opened, the board is emptied, the program ends), so held pieces, the selection and
// the aids let go.
inline constexpr uint16_t EV_GAMECLOSING = 42;
