#pragma once

#include <memory>
#include <string>

#include "engine/board/gamesession.h"

// The bundled sample puzzle, which the benchmarks play.
extern const std::string kBenchSample;

// A puzzle (the sample unless named) opened on a 1920 x 1080 screen at a custom level of about
// pieces pieces, classic cut without turning; null (with the reason on stderr) when it cannot
// be opened.
std::unique_ptr<GameSession> NewBenchGame(int pieces, const std::string& puzzle = kBenchSample);

// The Elephants photograph (../shared/pictures) written as a puzzle into folder, made if need
// be; the path, or empty (with the reason on stderr) when it cannot be made.
std::string WriteElephantsPuzzle(const std::string& folder);
