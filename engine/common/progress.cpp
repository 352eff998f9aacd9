#include "engine/common/progress.h"

namespace olvaren {
namespace {

std::atomic<ProgressMeter*> current_meter{nullptr};

}  // namespace

void set_progress_meter(ProgressMeter* meter) noexcept { current_meter.store(meter); }

void report_progress_total(std::uint64_t bytes) noexcept {
  if (ProgressMeter* meter = current_meter.load()) meter->add_total(bytes);
}

void report_progress(std::uint64_t bytes) noexcept {
  if (ProgressMeter* meter = current_meter.load()) meter->add_done(bytes);
}

}  // namespace olvaren
