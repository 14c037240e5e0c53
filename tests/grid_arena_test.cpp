// The grid mirror's arenas: blocks handed out from 2 MB aligned chunks,
// never across a chunk's end, chunks growing and given back once nothing
// in them is used, blocks given back handed out again, the heap once sealed
// or when no chunk can be mapped, chunks advised for huge pages, and
// columns filled in arena memory answering as any other, also where the
// system refuses huge pages. A table read again, as it is after every save
// refused by a full disk, fills the memory its mirror held and maps no more.

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FrmLexaro.h"
#include "platform/text.h"
#include "store/grid_arena.h"
#include "store/grid_cells.h"
#include "support/dictionary.h"
#include "support/full_disk.h"

namespace zuvo {
namespace {

constexpr size_t kMB = size_t{1} << 20;

struct Block {
  char* at;
  size_t bytes;
};

// Each block written whole with a pattern of its own, then read back: two
// blocks sharing a byte, or a block reaching past its chunk, shows.
void expectApartAndWritable(const std::vector<Block>& blocks) {
  for (size_t k = 0; k < blocks.size(); ++k) std::memset(blocks[k].at, static_cast<int>(k % 251) + 1, blocks[k].bytes);
  for (size_t k = 0; k < blocks.size(); ++k) {
    const char want = static_cast<char>(k % 251 + 1);
    ASSERT_EQ(blocks[k].at[0], want) << "block " << k;
    ASSERT_EQ(blocks[k].at[blocks[k].bytes - 1], want) << "block " << k;
    ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks[k].at) % 64, 0u) << "block " << k;
  }
}

TEST(GridArena, HandsOutBlocksFromHugePageAlignedChunksNeverAcrossAChunksEnd) {
  GridArena arena;
  std::vector<Block> blocks;
  auto take = [&](size_t bytes) {
    blocks.push_back({static_cast<char*>(arena.allocate(bytes, 1)), bytes});
    return blocks.back().at;
  };
  // The first chunk is one huge page: two blocks of 0.7 MB fit, the third
  // would cross its end and begins a chunk of its own.
  char* first = take(700 * 1024);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % GridArena::kHugePage, 0u);
  EXPECT_EQ(take(700 * 1024), first + 700 * 1024);
  EXPECT_EQ(arena.chunks(), 1u);
  char* third = take(700 * 1024);
  EXPECT_EQ(arena.chunks(), 2u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(third) % GridArena::kHugePage, 0u);
  EXPECT_FALSE(third >= first && third < first + GridArena::kHugePage);
  // A block larger than any chunk gets one of its size.
  take(GridArena::kLargestChunk + 3 * kMB + 1);
  EXPECT_EQ(arena.chunks(), 3u);
  // Small blocks of odd sizes stay a cache line apart.
  for (size_t n : {1, 63, 65, 4097}) take(n);
  expectApartAndWritable(blocks);
  for (const Block& b : blocks) arena.release(b.at, b.bytes, 1);
  EXPECT_EQ(arena.chunks(), 0u);
}

TEST(GridArena, ChunksGrowWithTheTableSoThatALargeOneMapsFewChunks) {
  GridArena arena;
  std::vector<Block> blocks;
  // A million pairs' column blocks: 250 of about 270 KB.
  for (int k = 0; k < 250; ++k) blocks.push_back({static_cast<char*>(arena.allocate(270 * 1024, 1)), 270 * 1024});
  const size_t used = 250 * 270 * 1024;
  EXPECT_LE(arena.chunks(), 8u);
  EXPECT_GE(arena.mappedBytes(), used);
  // No chunk is mapped larger than what the largest one holds; what is
  // mapped and not handed out is less than the last chunk.
  EXPECT_LT(arena.mappedBytes(), used + GridArena::kLargestChunk);
  expectApartAndWritable(blocks);
  for (const Block& b : blocks) arena.release(b.at, b.bytes, 1);
  EXPECT_EQ(arena.mappedBytes(), 0u);
}

TEST(GridArena, HandsABlockGivenBackOutAgainAndAChunkBackOnceNothingInItIsUsed) {
  GridArena arena;
  void* a = arena.allocate(1 * kMB, 1);
  void* b = arena.allocate(900 * 1024, 1);
  void* c = arena.allocate(1 * kMB, 1);  // in the second chunk
  ASSERT_EQ(arena.chunks(), 2u);
  arena.release(a, 1 * kMB, 1);
  EXPECT_EQ(arena.chunks(), 2u) << "a chunk still in use is kept";
  // A block of about its size takes it again; a much smaller one does not.
  void* small = arena.allocate(64 * 1024, 1);
  EXPECT_NE(small, a);
  void* again = arena.allocate(1 * kMB - 4096, 1);
  EXPECT_EQ(again, a);
  arena.release(again, 1 * kMB - 4096, 1);
  arena.release(b, 900 * 1024, 1);
  EXPECT_EQ(arena.chunks(), 1u);
  EXPECT_EQ(arena.mappedBytes(), 4 * kMB);
  // The chunk blocks are handed out from goes too, once emptied; the next
  // block maps a new one, and none given back in a chunk gone is handed out.
  arena.release(small, 64 * 1024, 1);
  arena.release(c, 1 * kMB, 1);
  EXPECT_EQ(arena.chunks(), 0u);
  void* d = arena.allocate(1 * kMB, 8);
  EXPECT_EQ(arena.chunks(), 1u);
  std::memset(d, 3, 1 * kMB);
  // Sealed: from the heap, unless a block given back fits.
  void* keep = arena.allocate(200 * 1024, 1);
  arena.release(keep, 200 * 1024, 1);
  arena.seal();
  void* e = arena.allocate(3 * kMB, 16);
  void* f = arena.allocate(64, 64);
  void* g = arena.allocate(200 * 1024, 1);
  EXPECT_EQ(g, keep);
  EXPECT_EQ(arena.chunks(), 1u) << "a sealed arena maps nothing";
  std::memset(e, 7, 3 * kMB);
  arena.release(e, 3 * kMB, 16);
  arena.release(f, 64, 64);
  arena.release(g, 200 * 1024, 1);
  arena.release(d, 1 * kMB, 8);
  EXPECT_EQ(arena.chunks(), 0u);
}

// Sealed while its chunk has room: no block comes from that room, small or
// large, and none maps a chunk; so the chunk goes as soon as the block
// handed out before the seal goes.
TEST(GridArena, ASealedArenaHandsOutNothingFromItsChunks) {
  GridArena arena;
  void* before = arena.allocate(64 * 1024, 1);
  ASSERT_EQ(arena.mappedBytes(), GridArena::kHugePage);
  arena.seal();
  struct Case {
    size_t bytes, align;
    char* at = nullptr;
  };
  std::vector<Case> sealed = {{1, 1}, {64, 64}, {64 * 1024, 1}, {kMB, 16}, {3 * kMB, 8}};
  for (Case& c : sealed) {
    c.at = static_cast<char*>(arena.allocate(c.bytes, c.align));
    std::memset(c.at, 9, c.bytes);
    EXPECT_EQ(arena.mappedBytes(), GridArena::kHugePage) << c.bytes << " bytes mapped a chunk";
  }
  arena.release(before, 64 * 1024, 1);
  EXPECT_EQ(arena.chunks(), 0u) << "a block handed out after the seal came from the chunk";
  for (const Case& c : sealed) arena.release(c.at, c.bytes, c.align);
}

// Opened again, as a table read again opens the arena of the mirror it
// replaces: blocks come from the room its chunk has left, and a chunk it
// maps then starts at one huge page again, however large the chunks before
// it grew.
TEST(GridArena, AnArenaOpenedAgainHandsOutTheRoomItsChunksHaveLeft) {
  GridArena arena;
  std::vector<Block> blocks;
  for (int k = 0; k < 40; ++k) blocks.push_back({static_cast<char*>(arena.allocate(kMB, 1)), kMB});
  const size_t chunks = arena.chunks(), mapped = arena.mappedBytes();
  ASSERT_GT(mapped, 40 * kMB) << "room left in the last chunk";
  arena.seal();
  arena.open();
  blocks.push_back({static_cast<char*>(arena.allocate(kMB, 1)), kMB});
  EXPECT_EQ(arena.mappedBytes(), mapped);
  // The room left is less than the last chunk, of at most 32 MB.
  for (int k = 0; k < 40 && arena.mappedBytes() == mapped; ++k)
    blocks.push_back({static_cast<char*>(arena.allocate(kMB, 1)), kMB});
  EXPECT_EQ(arena.chunks(), chunks + 1);
  EXPECT_EQ(arena.mappedBytes(), mapped + GridArena::kHugePage);
  expectApartAndWritable(blocks);
  for (const Block& b : blocks) arena.release(b.at, b.bytes, 1);
  EXPECT_EQ(arena.chunks(), 0u);
}

// Runs `body` in a child process of its own, which reports by its exit
// code: true when it ran to its end and returned true. The child never
// returns into the test run, whatever `body` throws.
bool inChild(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The flags the system keeps for the mapping that holds `at` ("" when none
// is found): "hg" among them once it was advised for huge pages.
std::string vmFlagsAt(const void* at) {
  std::ifstream smaps("/proc/self/smaps");
  const auto a = reinterpret_cast<uintptr_t>(at);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = a >= from && a < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return "";
}

TEST(GridArena, AdvisesEveryChunkForHugePagesWhereTheSystemOffersThem) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "the system has no huge pages for a process's own memory";
  GridArena arena;
  std::vector<Block> blocks;
  // The first chunks of a table and one larger than any.
  for (size_t bytes : {kMB, 3 * kMB, 7 * kMB, GridArena::kLargestChunk + kMB})
    blocks.push_back({static_cast<char*>(arena.allocate(bytes, 1)), bytes});
  ASSERT_EQ(arena.chunks(), 4u);
  EXPECT_EQ(arena.advisedChunks(), arena.chunks());
  for (const Block& b : blocks) {
    const std::string flags = vmFlagsAt(b.at);
    EXPECT_NE(flags.find(" hg "), std::string::npos) << "the chunk of a block of " << b.bytes << " bytes: " << flags;
    EXPECT_NE(vmFlagsAt(b.at + b.bytes - 1).find(" hg "), std::string::npos) << "its end";
  }
  for (const Block& b : blocks) arena.release(b.at, b.bytes, 1);
}

// The bytes of address space the process has mapped.
size_t mappedNow() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Address space for a block from the heap but not for a chunk, which is
// mapped a huge page larger than it to align it: the block comes from the
// heap, and once room is back the next block maps a chunk again. In a
// child whose address space is bounded so.
TEST(GridArena, ABlockComesFromTheHeapWhenNoChunkCanBeMapped) {
  EXPECT_TRUE(inChild([] {
    constexpr size_t bytes = 8 * kMB;
    GridArena arena;
    rlimit before{};
    if (::getrlimit(RLIMIT_AS, &before) != 0) return false;
    rlimit tight = before;
    tight.rlim_cur = mappedNow() + bytes + kMB;
    if (::setrlimit(RLIMIT_AS, &tight) != 0) return false;
    char* p = static_cast<char*>(arena.allocate(bytes, 1));
    const bool fromHeap = arena.chunks() == 0;
    std::memset(p, 5, bytes);
    if (::setrlimit(RLIMIT_AS, &before) != 0) return false;
    char* q = static_cast<char*>(arena.allocate(bytes, 1));
    const bool chunkAgain = arena.chunks() == 1;
    std::memset(q, 6, bytes);
    const bool kept = p[0] == 5 && p[bytes - 1] == 5;
    arena.release(p, bytes, 1);
    arena.release(q, bytes, 1);
    return fromHeap && chunkAgain && kept && arena.chunks() == 0;
  }));
}

// Cells of Spanish, Chinese and mixed text, numbered so that each differs.
std::vector<Text> sampleCells(size_t n, size_t kind) {
  std::vector<Text> cells;
  for (size_t i = 0; i < n; ++i) {
    const Text k = fromUtf8(std::to_string(i));
    cells.push_back(kind == 0   ? u"frase número " + k + u" del año"
                    : kind == 1 ? u"第" + k + u"句中文句子"
                                : u"句" + k + u"/frase " + k);
  }
  return cells;
}

// A column filled as the grid read fills it, in memory of `arena`.
GridMirrorCells filledIn(const std::shared_ptr<GridArena>& arena, const std::vector<Text>& cells, bool touch) {
  size_t bytes = 0;
  for (const Text& t : cells) bytes += toUtf8(t).size();
  GridMirrorCells c;
  c.startFill(bytes, cells.size(), touch, arena);
  for (const Text& t : cells) c.appendBytes(toUtf8(t));
  c.settle();
  return c;
}

// Every cell and a few searches as a plain list answers them; the text
// between two cells is never a hit.
void expectCells(const GridMirrorCells& c, const std::vector<Text>& want) {
  ASSERT_EQ(c.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(c.cell(i), want[i]) << "cell " << i;
  const size_t last = want.size() - 1;
  EXPECT_EQ(c.find(0, GridNeedle(want[last])), static_cast<int64_t>(last));
  EXPECT_EQ(c.find(0, GridNeedle(u"año第")), -1);
  EXPECT_EQ(c.find(0, GridNeedle(u"不在")), -1);
}

// Columns filled in one arena and edited after it is sealed: the same cells
// as the texts they were given, and every chunk given back once the columns
// go, whatever took their memory meanwhile.
bool columnsInArenaAnswerAsTheirTexts() {
  auto arena = std::make_shared<GridArena>();
  {
    std::vector<GridMirrorCells> columns;
    std::vector<std::vector<Text>> want;
    for (size_t kind = 0; kind < 3; ++kind)
      for (bool touch : {false, true}) {
        want.push_back(sampleCells(4096, kind));
        columns.push_back(filledIn(arena, want.back(), touch));
      }
    if (arena->chunks() == 0) return false;
    arena->seal();
    for (size_t k = 0; k < columns.size(); ++k) {
      // Edits that outgrow the room, a cell taken away, cells moved on.
      want[k][17] = Text(3000, u'x') + u"ñ";
      columns[k].replace(17, want[k][17]);
      want[k].push_back(u"añadida");
      columns[k].append(want[k].back());
      columns[k].popBack();
      want[k].pop_back();
      GridMirrorCells more;
      more.appendCells(columns[k], 0, 10);
      for (size_t i = 0; i < 10; ++i)
        if (more.cell(i) != want[k][i]) return false;
      expectCells(columns[k], want[k]);
      if (::testing::Test::HasFailure()) return false;
    }
    // A column of the heap put in the place of one of the arena's.
    columns[0] = GridMirrorCells();
    columns[1] = std::move(columns[2]);
  }
  return arena->chunks() == 0;
}

TEST(GridArena, ColumnsFilledInArenaMemoryAnswerAsAnyColumnAndGiveItBack) {
  EXPECT_TRUE(columnsInArenaAnswerAsTheirTexts());
}

// A column read again, as a table is at its next use after a save was
// refused, holds again the cells it held, in the memory it held them in:
// for cells kept as UTF-8 bytes, for cells kept in UTF-16, for bytes once
// widened for reading and for a block at the table's end, also where the
// block before it grew meanwhile (an edit made it longer), which asks for
// more room. The new read's arena
// keeps nothing; the bytes a column kept in UTF-16 is read from, which it
// took from that arena for the while of its filling, have gone back.
TEST(GridArena, AColumnReadAgainFillsTheMemoryItHeld) {
  struct Case {
    const char* name;
    size_t kind;  // of sampleCells
    bool widened;
    // A block at the table's end: fewer cells, added one by one as their
    // rows were saved, in memory of the heap.
    bool added;
  };
  for (const Case& k : {Case{"bytes", 0, false, false}, Case{"bytes widened", 0, true, false},
                        Case{"UTF-16", 1, false, false}, Case{"added one by one", 0, false, true}}) {
    SCOPED_TRACE(k.name);
    const std::vector<Text> cells = sampleCells(k.added ? 1500 : 4096, k.kind);
    auto first = std::make_shared<GridArena>();
    GridMirrorCells c;
    if (k.added) {
      for (const Text& t : cells) c.append(t);
    } else {
      c = filledIn(first, cells, false);
    }
    ASSERT_EQ(c.compact(), k.kind == 0);
    first->seal();
    if (k.widened) ASSERT_EQ(c.cell(7), cells[7]);
    const size_t mapped = first->mappedBytes();
    size_t bytes = 0;
    for (const Text& t : cells) bytes += toUtf8(t).size();
    auto again = std::make_shared<GridArena>();
    c.startFill(bytes + bytes / 8, 4096, false, again);
    for (const Text& t : cells) c.appendBytes(toUtf8(t));
    c.settle();
    again->seal();
    EXPECT_EQ(again->chunks(), 0u);
    EXPECT_EQ(first->mappedBytes(), mapped);
    expectCells(c, cells);
  }
}

int refuse(void*, size_t) { return -1; }

TEST(GridArena, WorksAsBeforeWhereTheSystemRefusesHugePages) {
  // Advice refused: the chunks are ordinary memory, the columns the same.
  const GridArena::Advise before = GridArena::setAdvise(refuse);
  {
    GridArena arena;
    void* p = arena.allocate(kMB, 1);
    EXPECT_EQ(arena.advisedChunks(), 0u);
    EXPECT_EQ(arena.chunks(), 1u);
    std::memset(p, 1, kMB);
    arena.release(p, kMB, 1);
  }
  EXPECT_TRUE(columnsInArenaAnswerAsTheirTexts());
  GridArena::setAdvise(before);

  // Huge pages refused for the whole process, as a system may: in a child
  // of its own.
  EXPECT_TRUE(inChild([] { return ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0 && columnsInArenaAnswerAsTheirTexts(); }));
}

// Sentence pairs corrected as the user corrects them, one in two while the
// disk is full: that one's lookup saves the correction before it (pending
// until the sentence store moves, as every correction is) and is refused,
// as is the panel's save, which is then pressed again once the disk has
// room; and a pair added. Each refused event had read the sentence grid,
// which is read again at its next use, each time with longer rows in
// another block and more rows in a block of their own at the end. Over
// rounds of it the grid arenas keep to the chunks the table's first read
// mapped: the table read again fills the memory its mirror held, for cells
// kept as UTF-8 bytes (Spanish) and as UTF-16 (Chinese) alike.
class RefusedCorrections : public ::testing::TestWithParam<bool> {};

TEST_P(RefusedCorrections, LeaveTheGridArenasWithTheChunksTheyHad) {
  const bool chinese = GetParam();
  // 12 blocks of rows, more than a table is read ahead from.
  constexpr int kPairs = 12 * 4096;
  testing::TempDir dir;
  testing::writeSentenceTables(dir.path(), kPairs, [&](int i) {
    const std::string n = std::to_string(i);
    return chinese ? "第" + n + "个句子，这一句中文比西文长得多，很长很长。/Frase " + n + "."
                   : "第" + n + "句。/Esta es la frase número " + n + " del libro.";
  });
  testing::FullDisk disk;
  ASSERT_TRUE(disk.ok());
  testing::Program p(dir.path());
  FrmLexaro& w = testing::startMainWindow(p);
  User& user = p.user();
  // The disk freed; true when it refused a save meanwhile, told as a full
  // disk; the messages are closed.
  auto refused = [&] {
    disk.free();
    const bool told = !p.dialogs().messages.empty();
    for (const auto& m : p.dialogs().messages) EXPECT_NE(m.prompt.find(u"磁盘已满"), Text::npos) << toUtf8(m.prompt);
    p.dialogs().messages.clear();
    return told;
  };
  // The pair looked up and its Spanish sentence typed anew, longer; on a
  // full disk the refused save is pressed again once the disk has room.
  auto correct = [&](int pair, bool full, const Text& spanish) {
    if (full) disk.fill();
    p.event([&] { w.RichTextBox16.setText(u""); });
    ASSERT_TRUE(user.type(w.RichTextBox16, u"第" + NumText(pair) + (chinese ? u"个" : u"句")));
    ASSERT_TRUE(user.click(w.Command24));
    if (full && !w.Text41.Visible && refused()) {
      ASSERT_TRUE(user.click(w.Command24));
    }
    ASSERT_TRUE(w.Text41.Visible);
    ASSERT_TRUE(user.select(w.Text41, 0, Len(w.Text41.text())));
    ASSERT_TRUE(user.type(w.Text41, spanish));
    ASSERT_TRUE(user.click(w.Command9));
    if (full) {
      ASSERT_TRUE(refused()) << "a save made on a full disk";
      ASSERT_TRUE(user.click(w.Command9));
    }
    EXPECT_FALSE(w.Command9.Visible);
    EXPECT_TRUE(p.dialogs().messages.empty());
  };
  // The grid as the refused events left it to be read, if they did.
  auto rowsNow = [&] {
    int64_t rows = 0;
    p.event([&] { rows = w.MSFlexGrid1.Rows(); });
    return rows;
  };
  ASSERT_EQ(rowsNow(), kPairs);
  const size_t first = GridArena::mappedInProcess();
  ASSERT_GT(first, 0u);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Pairs of other blocks each round.
    const Text longer = u"Esta frase, corregida en la vuelta " + NumText(round) + u", es más larga que antes.";
    ASSERT_NO_FATAL_FAILURE(correct(1 + round * 5 % 12 * 4096 + round, false, longer));
    ASSERT_NO_FATAL_FAILURE(correct(1 + (round * 5 + 2) % 12 * 4096 + round, true, longer + u" Otra vez."));
    if (w.Command1.Caption != u"关闭(&K)") ASSERT_TRUE(user.click(w.Command1));
    ASSERT_TRUE(user.click(w.Command55));
    ASSERT_TRUE(user.type(w.Text44, u"新加的第" + NumText(round) + u"句。"));
    ASSERT_TRUE(user.type(w.Text45, u"Frase añadida " + NumText(round) + u"."));
    ASSERT_TRUE(user.click(w.Command38));
    ASSERT_EQ(rowsNow(), kPairs + round + 1);
    EXPECT_LE(GridArena::mappedInProcess(), first);
  }
}

INSTANTIATE_TEST_SUITE_P(SpanishAndChinese, RefusedCorrections, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Chinese" : "Spanish"; });

}  // namespace
}  // namespace zuvo
