#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/file.h"
#include "graphics/bmpmem.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/picturecache.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlekey.h"
#include "puzzle/puzzlewriter.h"
#include "support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string MakePuzzle(const std::string& dir, const char* name, uint8_t flags = kPuzScrambled,
                       int width = 96, int height = 64) {
  auto s = gfx::Surface::Create(width, height, 32);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) s->Set(x, y, gfx::MakePixel(x * 2, y * 3, 255 - x - y));
  }
  BmpMem picture(std::move(s));
  PuzzleDescription d;
  std::string path = dir + "/" + name;
  d.path = path.c_str();
  d.items.title = "Cache";
  d.items.first[0] = 3, d.items.second[0] = 4;
  d.flags = flags;
  EXPECT_TRUE(WritePuzzle(d, picture, nullptr, &picture, 1.0).Ok());
  return path;
}

struct FileState {
  Bytes bytes;
  PuzzleHeader header;
  uint32_t computed = 0;
};

FileState Look(const std::string& path) {
  FileState f;
  EXPECT_TRUE(ReadWholeFile(path.c_str(), f.bytes).Ok());
  EXPECT_TRUE(ParsePuzzleHeader(f.bytes.data(), f.bytes.size(), path.c_str(), f.header).Ok());
  EXPECT_TRUE(ComputePuzzleChecksum(f.bytes.data(), f.bytes.size(), f.header, f.computed).Ok());
  return f;
}

// The mode byte and screen size at the head of the cache.
std::vector<int> CacheHead(const FileState& f) {
  size_t at = f.header.sections.cache;
  Bytes head(f.bytes.begin() + static_cast<long>(at), f.bytes.begin() + static_cast<long>(at) + 5);
  if (f.header.flags & kPuzScrambled) {
    ScrambleBytes(head.data(), 5, static_cast<long>(at), kPuzzleKey, kPuzzleKeyLength,
                  static_cast<long>(f.header.scramble_start));
  }
  return {head[0], head[1] | head[2] << 8, head[3] | head[4] << 8};
}

bool SamePixels(const BmpMem& a, const BmpMem& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); y++) {
    for (int x = 0; x < a.Width(); x++) {
      if ((a.Row32(y)[x] & 0xFFFFFF) != (b.Row32(y)[x] & 0xFFFFFF)) return false;
    }
  }
  return true;
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PictureCache::SetFreeSpaceProbe([](const char*) { return 1LL << 30; });
  }
  void TearDown() override { PictureCache::SetFreeSpaceProbe(nullptr); }
};

TEST_F(PictureCacheTest, FirstOpeningWritesSecondReadsScreenChangeReplaces) {
  for (uint8_t flags : {uint8_t{kPuzScrambled}, uint8_t{0}}) {
    SCOPED_TRACE(flags);
    std::string dir = testenv::NewDir(flags ? "cache-scrambled" : "cache-plain");
    std::string path = MakePuzzle(dir, "p.puz", flags);
    FileState written = Look(path);
    ASSERT_EQ(written.header.sections.cache, 0u);

    CacheScreen screen;
    std::unique_ptr<BmpMem> first, second;
    bool from_cache = true;
    ASSERT_TRUE(
        PictureCache::Load(path.c_str(), screen, true, false, &first, nullptr, &from_cache).Ok());
    EXPECT_FALSE(from_cache);
    FileState cached = Look(path);
    EXPECT_EQ(cached.header.sections.cache, written.bytes.size());
    EXPECT_EQ(CacheHead(cached), (std::vector<int>{0x0A, 1024, 768}));
    EXPECT_GT(cached.bytes.size(), written.bytes.size());
    EXPECT_EQ(cached.header.checksum, written.header.checksum);
    EXPECT_EQ(cached.computed, written.header.checksum);

    ASSERT_TRUE(
        PictureCache::Load(path.c_str(), screen, true, false, &second, nullptr, &from_cache).Ok());
    EXPECT_TRUE(from_cache);
    EXPECT_TRUE(SamePixels(*first, *second));
    EXPECT_EQ(Look(path).bytes, cached.bytes) << "reading the cache changes nothing";

    // Another screen depth: a reduced picture replaces the cache at the same offset.
    CacheScreen palette_screen{8, 1024, 768};
    std::unique_ptr<BmpMem> reduced;
    ASSERT_TRUE(PictureCache::Load(path.c_str(), palette_screen, true, false, &reduced, nullptr,
                                   &from_cache)
                    .Ok());
    EXPECT_FALSE(from_cache);
    FileState replaced = Look(path);
    EXPECT_EQ(replaced.header.sections.cache, written.bytes.size());
    EXPECT_EQ(CacheHead(replaced), (std::vector<int>{0x06, 1024, 768}));
    EXPECT_NE(replaced.bytes.size(), cached.bytes.size());
    EXPECT_EQ(replaced.computed, written.header.checksum);
    ASSERT_TRUE(
        PictureCache::Load(path.c_str(), palette_screen, true, false, &second, nullptr, &from_cache)
            .Ok());
    EXPECT_TRUE(from_cache);
    EXPECT_TRUE(SamePixels(*reduced, *second));

    // Another screen size, and a fresh decoding asked for: replaced again.
    CacheScreen wide{32, 1920, 1080};
    ASSERT_TRUE(
        PictureCache::Load(path.c_str(), wide, true, true, &second, nullptr, &from_cache).Ok());
    EXPECT_FALSE(from_cache);
    FileState again = Look(path);
    EXPECT_EQ(again.bytes.size(), cached.bytes.size());
    EXPECT_EQ(CacheHead(again), (std::vector<int>{0x0A, 1920, 1080}));
    EXPECT_TRUE(SamePixels(*first, *second));
  }
}

TEST_F(PictureCacheTest, FilesThatAreNotChanged) {
  std::string dir = testenv::NewDir("cache-untouched");
  CacheScreen screen;
  struct Case {
    const char* name;
    bool read_only;
    bool option;
    long long free_bytes;
  } cases[] = {
      {"read-only.puz", true, true, 1LL << 30},
      {"option-off.puz", false, false, 1LL << 30},
      {"disk-full.puz", false, true, PictureCache::kMinFreeBytes - 1},
      {"free-unknown.puz", false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakePuzzle(dir, c.name);
    if (c.read_only) {
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    }
    long long free_bytes = c.free_bytes;
    PictureCache::SetFreeSpaceProbe([free_bytes](const char*) { return free_bytes; });
    Bytes before = Look(path).bytes;
    std::unique_ptr<BmpMem> picture;
    ASSERT_TRUE(PictureCache::Load(path.c_str(), screen, c.option, false, &picture).Ok());
    EXPECT_EQ(picture->Width(), 96);
    EXPECT_EQ(Look(path).bytes, before);
    chmod(path.c_str(), 0644);
  }
}

TEST_F(PictureCacheTest, DamagedCacheIsDecodedAfreshAndReplaced) {
  std::string dir = testenv::NewDir("cache-damaged");
  std::string path = MakePuzzle(dir, "p.puz");
  CacheScreen screen;
  std::unique_ptr<BmpMem> first, second;
  ASSERT_TRUE(PictureCache::Load(path.c_str(), screen, true, false, &first).Ok());
  FileState cached = Look(path);
  // Cut the cached bitmap short; its 5-byte head stays.
  File f(path.c_str());
  ASSERT_TRUE(f.Open(0).Ok());
  ASSERT_TRUE(f.SetSize(static_cast<long>(cached.header.sections.cache) + 40).Ok());
  ASSERT_TRUE(f.Close().Ok());
  bool from_cache = true;
  ASSERT_TRUE(
      PictureCache::Load(path.c_str(), screen, true, false, &second, nullptr, &from_cache).Ok());
  EXPECT_FALSE(from_cache);
  EXPECT_TRUE(SamePixels(*first, *second));
  EXPECT_EQ(Look(path).bytes, cached.bytes);
  testenv::ClearErrorBoxes();
}

// A caller that shrinks the picture at once gets a large picture decoded at the library's
// reduced scale, never smaller than it asked for, and always the picture's own size. A cache
// holds the picture decoded for the whole screen (1024 x 768 here, so 2100 x 2100 halved), and
// reading it back still gives the picture's own size.
TEST_F(PictureCacheTest, LargePictureDecodedOnlyAsLargeAsNeeded) {
  std::string dir = testenv::NewDir("cache-need");
  const std::string large = MakePuzzle(dir, "large.puz", kPuzScrambled, 2100, 2100);
  const std::string small = MakePuzzle(dir, "small.puz");
  CacheScreen screen;
  std::unique_ptr<BmpMem> full;
  ASSERT_TRUE(PictureCache::Load(large.c_str(), screen, false, false, &full).Ok());
  struct Case {
    const char* name;
    const std::string& path;
    bool cache_option;  // a cache to be written covers the screen, whatever the need
    int decoded_w, decoded_h, full_w, full_h;
  } cases[] = {
      {"large", large, false, 525, 525, 2100, 2100},
      {"large, cache written", large, true, 1050, 1050, 2100, 2100},
      {"small", small, false, 96, 64, 96, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureNeed need;
    int asked_w = 0, asked_h = 0;
    need.box_for = [&](int w, int h) {
      asked_w = w, asked_h = h;
      return JpegBox{300, 300};
    };
    std::unique_ptr<BmpMem> picture;
    ASSERT_TRUE(PictureCache::Load(c.path.c_str(), screen, c.cache_option, false, &picture, nullptr,
                                   nullptr, &need)
                    .Ok());
    EXPECT_EQ(picture->Width(), c.decoded_w);
    EXPECT_EQ(picture->Height(), c.decoded_h);
    EXPECT_EQ(need.full_width, c.full_w);
    EXPECT_EQ(need.full_height, c.full_h);
    if (c.decoded_w != c.full_w && !c.cache_option) {
      EXPECT_EQ(asked_w, c.full_w);
    }
    if (c.decoded_w == 525) {
      // The reduced picture is the same picture: a point in the middle of its colour ramps has
      // the colour of the full picture's point at four times its place.
      const gfx::Pixel reduced = picture->Surface()->Get(15, 4);
      const gfx::Pixel whole = full->Surface()->Get(62, 18);
      EXPECT_NEAR(gfx::RedOf(reduced), gfx::RedOf(whole), 12);
      EXPECT_NEAR(gfx::GreenOf(reduced), gfx::GreenOf(whole), 12);
    }
  }
  // The cached picture is what the next opening reads, with the picture's own size.
  PictureNeed need;
  need.box_for = [](int, int) { return JpegBox{300, 300}; };
  std::unique_ptr<BmpMem> cached;
  bool from_cache = false;
  ASSERT_TRUE(
      PictureCache::Load(large.c_str(), screen, true, false, &cached, nullptr, &from_cache, &need)
          .Ok());
  EXPECT_TRUE(from_cache);
  EXPECT_EQ(cached->Width(), 1050);
  EXPECT_EQ(need.full_width, 2100);
  EXPECT_EQ(need.full_height, 2100);
}

// A picture the load dialog decoded for the screen is cached by Store exactly as Load would
// cache it; a cache already there for this screen, a palette-only cache and a read-only file
// are left as they are, and a cache for another screen is replaced.
TEST_F(PictureCacheTest, StoreCachesADecodingOnceAsLoadWould) {
  std::string dir = testenv::NewDir("cache-store");
  const std::string large = MakePuzzle(dir, "large.puz", kPuzScrambled, 2100, 2100);
  const std::string copy = MakePuzzle(dir, "copy.puz", kPuzScrambled, 2100, 2100);
  const std::string kept = MakePuzzle(dir, "kept.puz", kPuzScrambled, 2100, 2100);
  CacheScreen screen;
  PictureNeed need;
  need.box_for = [&](int w, int h) { return ScreenBox(w, h, screen.width, screen.height); };
  // The dialog's decoding (no cache asked for), then the game's store of it.
  std::unique_ptr<BmpMem> dialog;
  ASSERT_TRUE(
      PictureCache::Load(large.c_str(), screen, false, false, &dialog, nullptr, nullptr, &need)
          .Ok());
  ASSERT_EQ(dialog->Width(), 1050);
  PuzzleHeader header;
  ASSERT_TRUE(ReadPuzzleHeader(large.c_str(), header).Ok());
  ASSERT_TRUE(PictureCache::Store(large.c_str(), header, screen, *dialog).Ok());
  // The same file as a cache written by Load, which the next opening reads with the same pixels.
  std::unique_ptr<BmpMem> loaded;
  ASSERT_TRUE(
      PictureCache::Load(copy.c_str(), screen, true, false, &loaded, nullptr, nullptr, &need).Ok());
  const FileState stored = Look(large);
  EXPECT_EQ(stored.bytes, Look(copy).bytes);
  EXPECT_EQ(stored.computed, stored.header.checksum);
  std::unique_ptr<BmpMem> again;
  bool from_cache = false;
  ASSERT_TRUE(
      PictureCache::Load(large.c_str(), screen, true, false, &again, nullptr, &from_cache, &need)
          .Ok());
  EXPECT_TRUE(from_cache);
  EXPECT_TRUE(SamePixels(*dialog, *again));
  EXPECT_EQ(need.full_width, 2100);

  // A second store of the decoding for the same screen writes nothing.
  ASSERT_TRUE(ReadPuzzleHeader(large.c_str(), header).Ok());
  ASSERT_TRUE(PictureCache::Store(large.c_str(), header, screen, *dialog).Ok());
  EXPECT_EQ(Look(large).bytes, stored.bytes);
  // A read-only file is never touched.
  ASSERT_TRUE(ReadPuzzleHeader(kept.c_str(), header).Ok());
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
  const Bytes before = Look(kept).bytes;
  ASSERT_TRUE(PictureCache::Store(kept.c_str(), header, screen, *dialog).Ok());
  EXPECT_EQ(Look(kept).bytes, before);
  chmod(kept.c_str(), 0644);
  // Another screen's cache is replaced by this screen's.
  CacheScreen wide;
  wide.width = 1920;
  wide.height = 1080;
  ASSERT_TRUE(ReadPuzzleHeader(large.c_str(), header).Ok());
  ASSERT_TRUE(PictureCache::Store(large.c_str(), header, wide, *dialog).Ok());
  EXPECT_EQ(CacheHead(Look(large)), (std::vector<int>{screen.ModeByte(), 1920, 1080}));
}

// A cache an older program wrote holds a large picture at its full size for the screen: the
// next opening decodes the picture for the screen and replaces that cache, and so does a store
// of the screen's decoding; the replacing cache is then read.
TEST_F(PictureCacheTest, AFullSizeCacheOfAnOlderProgramIsReplaced) {
  std::string dir = testenv::NewDir("cache-old");
  CacheScreen screen;
  PictureNeed need;
  need.box_for = [&](int w, int h) { return ScreenBox(w, h, screen.width, screen.height); };
  std::unique_ptr<BmpMem> full, decoded;
  const std::string source = MakePuzzle(dir, "source.puz", kPuzScrambled, 2100, 2100);
  ASSERT_TRUE(PictureCache::Load(source.c_str(), screen, false, false, &full).Ok());
  ASSERT_TRUE(
      PictureCache::Load(source.c_str(), screen, false, false, &decoded, nullptr, nullptr, &need)
          .Ok());
  ASSERT_EQ(full->Width(), 2100);
  ASSERT_EQ(decoded->Width(), 1050);
  for (int by_store = 0; by_store < 2; by_store++) {
    SCOPED_TRACE(by_store ? "store" : "load");
    const std::string path =
        MakePuzzle(dir, by_store ? "store.puz" : "load.puz", kPuzScrambled, 2100, 2100);
    PuzzleHeader header;
    ASSERT_TRUE(ReadPuzzleHeader(path.c_str(), header).Ok());
    ASSERT_TRUE(PictureCache::Store(path.c_str(), header, screen, *full).Ok());
    const size_t old_size = Look(path).bytes.size();
    std::unique_ptr<BmpMem> picture;
    bool from_cache = true;
    if (by_store) {
      ASSERT_TRUE(ReadPuzzleHeader(path.c_str(), header).Ok());
      ASSERT_TRUE(PictureCache::Store(path.c_str(), header, screen, *decoded).Ok());
    } else {
      ASSERT_TRUE(PictureCache::Load(path.c_str(), screen, true, false, &picture, nullptr,
                                     &from_cache, &need)
                      .Ok());
      EXPECT_FALSE(from_cache);
      EXPECT_EQ(picture->Width(), 1050);
    }
    const FileState replaced = Look(path);
    EXPECT_LT(replaced.bytes.size(), old_size);
    EXPECT_EQ(replaced.computed, replaced.header.checksum);
    ASSERT_TRUE(
        PictureCache::Load(path.c_str(), screen, true, false, &picture, nullptr, &from_cache, &need)
            .Ok());
    EXPECT_TRUE(from_cache);
    EXPECT_TRUE(SamePixels(*picture, *decoded));
    EXPECT_EQ(need.full_width, 2100);
  }
}

TEST(JpegSize, HeaderOnlyAndDamagedHeaders) {
  auto s = gfx::Surface::Create(40, 24, 32);
  s->Fill(gfx::MakePixel(10, 200, 30));
  BmpMem picture(std::move(s));
  Bytes jpeg;
  ASSERT_TRUE(EncodeJpegToMemory(picture, nullptr, jpeg, 90, 0, nullptr).Ok());
  int w = 0, h = 0;
  ASSERT_TRUE(ReadJpegSize(jpeg, &w, &h).Ok());
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 24);
  const Bytes not_jpeg = {'B', 'M', 0, 0, 0, 0};
  const Bytes cut(jpeg.begin(), jpeg.begin() + 20);
  for (const Bytes* bad : {&not_jpeg, &cut}) {
    w = h = 7;
    Status st = ReadJpegSize(*bad, &w, &h);
    EXPECT_EQ(st.Take(), kErrJpegDecode);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
}

}  // namespace
