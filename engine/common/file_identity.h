// Whether two names are one file on disk. The engines and the tools' writers ask
// it before they create an output, so that no output empties a file they read.
// A library of its own, so that the front end has it without the engines.
#ifndef OLVAREN_ENGINE_COMMON_FILE_IDENTITY_H
#define OLVAREN_ENGINE_COMMON_FILE_IDENTITY_H

namespace olvaren {

// True when both paths name one existing file on disk, however they are spelled
// (links, "./", a second name of the same file).
[[nodiscard]] bool same_file(const char* first, const char* second);

}  // namespace olvaren

#endif
