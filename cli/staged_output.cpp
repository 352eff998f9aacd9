#include "cli/staged_output.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "workflow/common/output_guard.h"

namespace olvaren::cli {
namespace {

namespace fs = std::filesystem;

// The longest file name most file systems take.
constexpr std::size_t kLongestName = 255;

// Outputs staged so far by this process, so that two of one name differ too.
std::atomic<unsigned> g_staged{0};

// Whether the writer may create or replace name as the command would: a
// regular file it may write, or no file at all in a folder it may write.
bool writable_in_place(const fs::path& name) {
  std::error_code failed;
  const fs::file_status status = fs::status(name, failed);
  if (fs::exists(status)) {
    return fs::is_regular_file(status) && ::access(name.c_str(), W_OK) == 0;
  }
  const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
  return fs::is_directory(folder, failed) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

StagedOutput::StagedOutput(std::string final_name, const std::vector<std::string>& inputs)
    : final_(final_name), given_(std::move(final_name)), path_(given_) {
  if (given_.empty() || shell::input_named_by(given_, inputs)) return;
  fs::path target(given_);
  std::error_code failed;
  // A link is replaced in its target, as writing through it would.
  if (fs::is_symlink(fs::symlink_status(target, failed))) {
    target = fs::canonical(target, failed);
    if (failed) return;
  }
  if (!target.has_filename() || !writable_in_place(target)) return;
  const std::string temporary = "." + target.filename().string() + ".tmp-" +
                                std::to_string(::getpid()) + "-" +
                                std::to_string(g_staged.fetch_add(1));
  if (temporary.size() > kLongestName) return;
  final_ = target.string();
  path_ = (target.parent_path() / temporary).string();
  staged_ = true;
}

StagedOutput::~StagedOutput() {
  if (staged_) std::remove(path_.c_str());
}

bool StagedOutput::publish() {
  if (!staged_) return true;
  std::error_code failed;
  if (!fs::exists(fs::symlink_status(path_, failed))) return true;
  // The replaced file's permissions stay with the name.
  const fs::file_status previous = fs::status(final_, failed);
  if (fs::is_regular_file(previous)) fs::permissions(path_, previous.permissions(), failed);
  // filesystem's rename replaces an existing file on every platform.
  fs::rename(path_, final_, failed);
  if (failed) {
    errno = failed.value();
    return false;
  }
  staged_ = false;
  return true;
}

std::string StagedOutput::final_named(std::string text) const {
  if (path_ == given_) return text;
  for (std::size_t at = text.find(path_); at != std::string::npos;
       at = text.find(path_, at + given_.size())) {
    text.replace(at, path_.size(), given_);
  }
  return text;
}

}  // namespace olvaren::cli
