#pragma once
// Threads of the platform with a stack size of their own: the system's default is the same for
// every thread, too large for the preview server's many short ones and unsaid for the start-up
// thread that needs 8 MiB.
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "result.hpp"

namespace ovix::platform {

class Thread {
 public:
  // Starts `body` on a new thread with `stack_size` bytes of stack, named `name` (up to 15
  // bytes). The error is the system's text; `body` is then destroyed without running.
  static Result<Thread> start(std::size_t stack_size, std::string name, std::move_only_function<void()> body);

  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // A thread neither joined nor detached is joined here.
  ~Thread();

  // Waits for the thread to end.
  void join();
  // Lets the thread end on its own.
  void detach();

 private:
  explicit Thread(pthread_t thread) : thread_(thread) {}
  std::optional<pthread_t> thread_;
};

}  // namespace ovix::platform
