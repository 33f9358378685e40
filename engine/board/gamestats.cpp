/*
 * Times a game and turns its counters into a current score and a projected final score. StartStats
 * fixes the coefficients from the game's shape; until it has run, Recompute yields zeros. Joins,
 * moves and helps then change counters and call Recompute, which reads the clock through Elapsed
 * and ends by telling the listener. Time passing alone updates neither score, so a caller must run
 * Recompute to refresh them.
 */
#include "engine/board/gamestats.h"

#include <chrono>
#include <cmath>

namespace {

uint32_t SteadyTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

GameStats::GameStats() : ticks_(SteadyTicks) {}

void GameStats::SetTickSource(Ticks ticks) {
  ticks_ = ticks ? std::move(ticks) : Ticks(SteadyTicks);
}

void GameStats::StartStats(const GameShape& shape) {
  shape_ = shape;
  loaded_ = true;
  if (shape.solved) {
    StopClock();
  } else {
    StartClock();
  }
  const int n = shape.pieces;
  // The factor is kept as a 32-bit float on purpose: rankings compare scores made with it.
  float m = shape.no_rotable ? 1.0f / 3.0f : 1.0f;
  switch (shape.style) {
    case 2:
      m = static_cast<float>(m * 2.8);
      break;
    case 3:
      m = static_cast<float>(m * 2.7);
      break;
    case 4:
      m = static_cast<float>(m * 3.0);
      break;
    case 5:
      m = static_cast<float>(m * 1.7);
      break;
    default:
      break;
  }
  base = static_cast<int32_t>(static_cast<double>(n) * 500.0 * m);
  // For 60 pieces with m = 1, 600 / 250 = 2.4 rounds to 2, so r is 500, join_value 1500 and
  // per_help -3000.
  const long r = std::lround(n * 10 / 250.0) * 250;
  join_value = static_cast<int32_t>(static_cast<double>(r + 1000) * m);
  per_tenth = -1;
  per_move = -1;
  per_help = -2 * join_value;
  piece_count = static_cast<uint16_t>(n);
  // StartClock already recomputed with the previous coefficients; this pass replaces that result.
  Recompute();
}

void GameStats::ResetStats() {
  // The assignment below overwrites the whole object, so the tick source and listener must be
  // copied out first.
  const Ticks keep = ticks_;
  const std::function<void()> keep_notify = notify;
  // The guide picture stays on from game to game.
  const bool keep_guide = guide_shown;
  *this = GameStats();
  ticks_ = keep;
  notify = keep_notify;
  guide_shown = keep_guide;
}

void GameStats::StartClock() {
  paused_total = 0;
  pause_depth = 0;
  clock_state = kRunning;
  // Backdating the start carries earlier play time on; unsigned subtraction stays right when the
  // tick counter wraps.
  start_tick = Now() - stopped_time;
  stopped_time = 0;
  Recompute();
}

void GameStats::StopClock() {
  // A clock that never started keeps the stopped_time it was given, as a restored solved game
  // needs.
  if (clock_state == kRunning) stopped_time = Elapsed();
  start_tick = 0;
  paused_total = 0;
  clock_state = kStopped;
  Notify();
}

void GameStats::PauseClock(int n) {
  if (clock_state == kStopped) return;
  // Pauses nest: only the outermost one marks the start, and n holds need n resumes.
  if (pause_depth == 0) pause_start = Now();
  pause_depth += static_cast<uint32_t>(n);
  Notify();
}

void GameStats::ResumeClock() {
  if (clock_state == kStopped || pause_depth == 0) return;
  if (--pause_depth == 0) paused_total += Now() - pause_start;
  Notify();
}

void GameStats::ResumeAll() {
  if (clock_state == kStopped) return;
  while (pause_depth > 0) ResumeClock();
}

uint32_t GameStats::Elapsed() const {
  if (clock_state == kNeverStarted) return 0;
  if (clock_state == kStopped) return stopped_time;
  const uint32_t now = Now();
  uint32_t t = now - paused_total - start_tick;
  // An open pause is not yet in paused_total. Started at 1000, paused at 4000, read at 9000: 8000
  // - 5000 = 3000.
  if (pause_depth > 0) t -= now - pause_start;
  return t;
}

void GameStats::AddJoinPoints(int n) {
  join_points += static_cast<uint32_t>(n);
  if (guide_shown) preview_join_points = static_cast<uint16_t>(preview_join_points + n);
  Recompute();
}

void GameStats::CountMove() {
  moves++;
  Recompute();
}

void GameStats::RecordHelp(int p) {
  helps++;
  help_join_points = static_cast<uint16_t>(help_join_points + p);
  // Moves the points from the guided count to the helped count, so the score does not deduct them
  // twice.
  if (guide_shown) preview_join_points = static_cast<uint16_t>(preview_join_points - p);
  Recompute();
}

int GameStats::FinishedJoinPoints() const {
  // Two points per inner edge: 3 x 4 pieces have 17 such edges, giving 34.
  return 2 * (2 * shape_.rows * shape_.columns - shape_.rows - shape_.columns);
}

void GameStats::Recompute() {
  if (!loaded_ || clock_state == kNeverStarted || shape_.pieces <= 0) {
    score = 0;
    projected = 0;
    Notify();
    return;
  }
  const int64_t a = join_points, c = help_join_points, d = preview_join_points, b = helps,
                g = moves;
  const int64_t t = Elapsed();
  const int64_t j = join_value;
  const double edges = edges_mode_used ? static_cast<double>(shape_.edge_pieces) * j : 0.0;

  const int64_t x = base + (a - c - d) * j / 2;
  // With join_value 1500 an ordinary point earns 750, a guided one 450 and a helped one nothing.
  const double h = static_cast<double>(static_cast<int64_t>(x + 0.3 * static_cast<double>(d * j)));
  score = static_cast<int32_t>(static_cast<int64_t>(h - edges) + (t / 100) * per_tenth +
                               b * per_help + g * per_move);

  const int64_t big_l = FinishedJoinPoints();
  if (a - c <= 0) {
    projected = 0;
  } else {
    // While the guide is shown, the joins still open are assumed to be guided too.
    const int64_t d2 = guide_shown ? d + (big_l - a) : d;
    double tt = static_cast<double>((t / 100) * 3);
    if (tt == 0) tt = 0.00000001;
    double rate = static_cast<double>(a - c) / tt;
    if (rate == 0) rate = 0.00000001;
    // The factor 3 cancels out: 17 of 34 points in 1000 tenths, without helps, projects 2000
    // tenths.
    int64_t p = std::llround((static_cast<double>(big_l - c) / rate) / 3.0);
    if (a == big_l) p = t / 100;
    const int64_t g2 = a != 0 ? g * big_l / a : 0;
    const double h2 = static_cast<double>(static_cast<int64_t>(base + (big_l - d2 - c) * j / 2) +
                                          0.3 * static_cast<double>(d2 * j));
    projected = static_cast<int32_t>(static_cast<int64_t>(static_cast<int64_t>(h2) - edges) +
                                     g2 * per_move + p * per_tenth + b * per_help);
  }
  Notify();
}
