#ifndef ORVEX_CORE_DETAIL_PARSINGPOOL_H
#define ORVEX_CORE_DETAIL_PARSINGPOOL_H

#include <cstddef>

namespace Orvex::detail {

/// The threads that read the number lists of big files: at most 8, fewer when the process
/// may run on fewer processors or the application asked for fewer (setParsingThreads).
/// Counts the calling thread; 1 means the lists are read on the calling thread only.
unsigned parsingThreads();

/// Runs `task(context, i)` for every i below `count`, on the calling thread and up to
/// `threads - 1` threads of one small process-wide pool, made on first use; returns when
/// every task has run. Tasks must not throw. A pool already busy with another caller's
/// tasks (another thread loading at the same time), or a process forked from the one that
/// made it, runs the tasks on the calling thread.
void runTasks(unsigned threads, std::size_t count, void (*task)(void*, std::size_t), void* context);

/// Text a list needs per piece before it is split for the pool, in characters (bytes of
/// 8-bit text, units of 16-bit text).
std::size_t parallelPieceSize();

/// While an object lives, every list of two characters or more is split into pieces as
/// if it were big, and read on `threads` threads even where the hardware has fewer:
/// for tests that compare the split reading with the one-thread one. Process-wide; objects
/// do not nest.
class ForcedParallelParsing {
  public:
    explicit ForcedParallelParsing(unsigned threads = 4);
    ~ForcedParallelParsing();
    ForcedParallelParsing(ForcedParallelParsing const&) = delete;
    ForcedParallelParsing& operator=(ForcedParallelParsing const&) = delete;
};

/// Whether a ForcedParallelParsing object lives.
bool parallelParsingForced();

}  // namespace Orvex::detail

#endif
