// One process per save: a lock on a file beside the save, held for as long as the game runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace hl {

// Two copies of the game on one save each write the values they hold in memory, and the last
// one to write wins: the other's progress is lost. The lock (`save.db.lock`, flock) is taken
// without waiting and given up with the object, or by the kernel when the process ends however
// it ends. The file itself stays: removing it would let a third copy lock a new file while the
// second still holds the old one.
class SaveLock {
 public:
  enum class Outcome {
    held,         // this process has the save
    busy,         // another process has it
    unavailable,  // no lock could be made (a read-only folder): the store says what it can do
  };

  explicit SaveLock(const std::filesystem::path& save);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  Outcome outcome() const { return outcome_; }
  // The process that holds the save when busy, 0 when it cannot be told.
  pid_t holder() const { return holder_; }
  // Why no lock could be made.
  const std::string& error() const { return error_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  Outcome outcome_ = Outcome::unavailable;
  pid_t holder_ = 0;
  std::string error_;
};

}  // namespace hl
