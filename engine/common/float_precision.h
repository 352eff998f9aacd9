// Holds the x87 unit at IEEE double precision (53-bit significand) while an
// export runs, so that on 32-bit Windows every result agrees with the x86-64
// build. The engine's own arithmetic is compiled for SSE2 there; this covers
// the run-time library's x87 code, whose precision a C run-time start-up may
// have set to 64 bits. Elsewhere it does nothing.
#ifndef OLVAREN_ENGINE_COMMON_FLOAT_PRECISION_H
#define OLVAREN_ENGINE_COMMON_FLOAT_PRECISION_H

#if defined(_WIN32) && defined(__i386__)
#include <float.h>
#endif

namespace olvaren {

#if defined(_WIN32) && defined(__i386__)
// Sets the x87 precision control to 53 bits for the calling thread.
inline void set_double_precision() { _controlfp(_PC_53, _MCW_PC); }

class ScopedDoublePrecision {
 public:
  ScopedDoublePrecision() : previous_(_controlfp(0, 0) & _MCW_PC) { set_double_precision(); }
  ~ScopedDoublePrecision() { _controlfp(previous_, _MCW_PC); }
  ScopedDoublePrecision(const ScopedDoublePrecision&) = delete;
  ScopedDoublePrecision& operator=(const ScopedDoublePrecision&) = delete;

 private:
  unsigned int previous_;
};
#else
inline void set_double_precision() {}

class ScopedDoublePrecision {
 public:
  ScopedDoublePrecision() {}
  ScopedDoublePrecision(const ScopedDoublePrecision&) = delete;
  ScopedDoublePrecision& operator=(const ScopedDoublePrecision&) = delete;
};
#endif

}  // namespace olvaren

#endif
