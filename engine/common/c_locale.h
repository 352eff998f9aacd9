// Holds the "C" locale for the calling thread while an export runs, so that
// numbers are written with a decimal point whatever locale the program set.
#ifndef OLVAREN_ENGINE_COMMON_C_LOCALE_H
#define OLVAREN_ENGINE_COMMON_C_LOCALE_H

#if defined(_WIN32)
#include <locale.h>

#include <mutex>
#include <string>
#else
#include <locale.h>

#include <clocale>
#endif

namespace olvaren {

#if defined(_WIN32)
// Held by a call while it has the process locale at "C", so that calls from
// several threads do not put back each other's locales half-way.
inline std::mutex& process_locale_mutex() {
  static std::mutex mutex;
  return mutex;
}
#endif

class ScopedCLocale {
 public:
#if defined(_WIN32)
  // The locale in force is remembered and put back, so the caller keeps its
  // own. The system's msvcrt has no per-thread locales (the request fails,
  // -1): the process locale is then the one changed, for one call at a time.
  ScopedCLocale() : previous_mode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    if (previous_mode_ == -1) process_lock_ = std::unique_lock<std::mutex>(process_locale_mutex());
    if (const char* current = setlocale(LC_ALL, nullptr)) previous_locale_ = current;
    setlocale(LC_ALL, "C");
  }
  ~ScopedCLocale() {
    if (!previous_locale_.empty()) setlocale(LC_ALL, previous_locale_.c_str());
    if (previous_mode_ != -1) _configthreadlocale(previous_mode_);
  }
#else
  ScopedCLocale() : c_locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_locale_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(c_locale_);
  }
  ~ScopedCLocale() {
    if (c_locale_ != static_cast<locale_t>(nullptr)) {
      uselocale(previous_);
      freelocale(c_locale_);
    }
  }
#endif
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
#if defined(_WIN32)
  int previous_mode_;
  std::unique_lock<std::mutex> process_lock_;
  std::string previous_locale_;
#else
  locale_t c_locale_;
  locale_t previous_ = static_cast<locale_t>(nullptr);
#endif
};

#if defined(_WIN32)
// The "C" locale for a worker thread of a call whose calling thread holds a
// ScopedCLocale. With per-thread locales the worker sets its own; without them
// the process locale is already the caller's "C", and the worker must not
// wait for the lock the caller holds until the call ends.
class ScopedWorkerCLocale {
 public:
  ScopedWorkerCLocale() : previous_mode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    if (previous_mode_ != -1) setlocale(LC_ALL, "C");
  }
  ~ScopedWorkerCLocale() {
    if (previous_mode_ != -1) _configthreadlocale(previous_mode_);
  }
  ScopedWorkerCLocale(const ScopedWorkerCLocale&) = delete;
  ScopedWorkerCLocale& operator=(const ScopedWorkerCLocale&) = delete;

 private:
  int previous_mode_;
};
#else
using ScopedWorkerCLocale = ScopedCLocale;
#endif

}  // namespace olvaren

#endif
