#pragma once
// The two kinds of threads that run command bodies: one serial worker for the commands that keep
// their arrival order (one at a time) and one thread per task command.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ovix {

class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();  // finishes the queued jobs, then joins
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> job);
  // Runs the job on the calling thread, in its place in the order, when no job is queued or
  // running; false (the job is left as it is) otherwise.
  bool run_here_if_idle(const std::function<void()>& job);

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;  // a job runs, on the worker or on a caller's thread
  bool stopping_ = false;
  std::thread thread_;
};

// Starts every task on a thread of its own, so that a task waiting on a dialog or on the
// engine-run lock never keeps another task from starting.
class TaskRunner {
 public:
  TaskRunner() = default;
  ~TaskRunner();  // waits for the running tasks
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Starts the job; false when no thread could be started (the job does not run).
  bool spawn(std::function<void()> job);
  void wait_idle();

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
};

}  // namespace ovix
