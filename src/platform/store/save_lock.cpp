#include "platform/store/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace hl {

SaveLock::SaveLock(const std::filesystem::path& save) : file_(save) {
  file_ += ".lock";
  std::error_code ec;
  if (!save.parent_path().empty()) std::filesystem::create_directories(save.parent_path(), ec);
  fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) {
    error_ = "cannot open " + file_.string() + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      outcome_ = Outcome::busy;
      char text[32] = {};
      if (::pread(fd_, text, sizeof text - 1, 0) > 0) holder_ = static_cast<pid_t>(std::atol(text));
    } else {
      error_ = "cannot lock " + file_.string() + ": " + std::strerror(err);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  outcome_ = Outcome::held;
  // The holder's id, for the message the next copy gives. The lock does not depend on it: on a
  // full disk the file stays empty and that message names no process.
  const std::string pid = std::to_string(::getpid()) + "\n";
  [[maybe_unused]] const bool named =
      ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace hl
