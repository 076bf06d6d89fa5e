#include "workers.hpp"

#include <system_error>

namespace ovix {

SerialWorker::SerialWorker() : thread_([this] { loop(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SerialWorker::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool SerialWorker::run_here_if_idle(const std::function<void()>& job) {
  {
    std::lock_guard lock(mutex_);
    if (running_ || !queue_.empty()) return false;
    running_ = true;
  }
  job();
  bool wanted = false;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    wanted = stopping_ || !queue_.empty();
  }
  // The worker waits only for queued jobs (or its end): waking it for nothing would cost every
  // quick call a switch between threads.
  if (wanted) wake_.notify_one();
  return true;
}

void SerialWorker::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !running_ && (stopping_ || !queue_.empty()); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
    }
    job();
    job = nullptr;
    std::lock_guard lock(mutex_);
    running_ = false;
  }
}

TaskRunner::~TaskRunner() { wait_idle(); }

bool TaskRunner::spawn(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  try {
    std::thread([this, job = std::move(job)]() mutable {
      job();
      job = nullptr;
      std::lock_guard lock(mutex_);
      if (--running_ == 0) idle_.notify_all();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    std::lock_guard lock(mutex_);
    if (--running_ == 0) idle_.notify_all();
    return false;
  }
}

void TaskRunner::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace ovix
