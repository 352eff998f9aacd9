// The line a progress display draws: how much of the input has been read, how
// fast, and how long the rest takes at that speed.
#ifndef OLVAREN_CLI_PROGRESS_BAR_H
#define OLVAREN_CLI_PROGRESS_BAR_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace olvaren::cli {

// The line for done of total bytes read after elapsed_seconds, at most width
// characters: a bar, the share done, the megabytes, the speed and the time left.
// While nothing is counted yet (total or done 0) a turning mark and the time
// spent stand in for the bar, since nothing says how far the work has come.
[[nodiscard]] std::string progress_bar_text(std::uint64_t done, std::uint64_t total,
                                            double elapsed_seconds, std::size_t width);

}  // namespace olvaren::cli

#endif
