#include "services/status_reads.hpp"

namespace ovix::services {

struct StatusRead {
  explicit StatusRead(StatusKey key) : key(std::move(key)) {}
  const StatusKey key;
  std::atomic<bool> stop{false};
  bool dropped = false;
  std::shared_ptr<const Result<std::string>> answer;  // once read; shared by its callers
};

StatusReads::StatusReads()
    : reader_([](const StatusKey& key, const std::atomic<bool>& stop) { return read_project_status(key, &stop); }) {}

// A read that fails unexpectedly still answers its callers, and the next read may start.
Result<std::string> StatusReads::read_guarded(const StatusKey& key, const std::atomic<bool>& stop) {
  try {
    return reader_(key, stop);
  } catch (const std::exception& error) {
    return fail(std::string("status read failed: ") + error.what());
  } catch (...) {
    return fail("status read failed: unknown error");
  }
}

std::shared_ptr<StatusRead> StatusReads::join(const StatusKey& key) {
  std::lock_guard lock(mutex_);
  // The reads of other projects are nobody's any more.
  for (const auto& read : {running_, next_}) {
    if (read == nullptr || read->key == key || read->dropped) continue;
    read->dropped = true;
    read->stop = true;
  }
  if (next_ == nullptr || next_->dropped) next_ = std::make_shared<StatusRead>(key);
  changed_.notify_all();  // the callers of dropped reads
  return next_;
}

Result<std::string> StatusReads::answer(const std::shared_ptr<StatusRead>& mine) {
  std::unique_lock lock(mutex_);
  while (mine->answer == nullptr && !mine->dropped) {
    if (running_ == nullptr && next_ == mine) {
      // This caller makes the read for all who joined it.
      running_ = mine;
      next_ = nullptr;
      lock.unlock();
      auto answer = std::make_shared<const Result<std::string>>(read_guarded(mine->key, mine->stop));
      lock.lock();
      running_ = nullptr;
      if (!mine->dropped) mine->answer = std::move(answer);
      changed_.notify_all();
      break;
    }
    changed_.wait(lock);
  }
  if (mine->dropped) return fail(std::string(kStatusReadDropped));
  return *mine->answer;
}

}  // namespace ovix::services
