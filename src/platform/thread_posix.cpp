#include <cstring>
#include <memory>
#include <utility>

#include "platform/thread.hpp"

namespace ovix::platform {
namespace {

struct Start {
  std::string name;
  std::move_only_function<void()> body;
};

void* thread_main(void* raw) {
  const std::unique_ptr<Start> start(static_cast<Start*>(raw));
  if (!start->name.empty()) ::pthread_setname_np(::pthread_self(), start->name.c_str());
  start->body();
  return nullptr;
}

}  // namespace

Result<Thread> Thread::start(std::size_t stack_size, std::string name, std::move_only_function<void()> body) {
  auto start = std::make_unique<Start>(Start{std::move(name), std::move(body)});
  pthread_attr_t attributes;
  if (const int rc = ::pthread_attr_init(&attributes); rc != 0) return fail(std::strerror(rc));
  int rc = ::pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread{};
  if (rc == 0) rc = ::pthread_create(&thread, &attributes, thread_main, start.get());
  ::pthread_attr_destroy(&attributes);
  if (rc != 0) return fail(std::strerror(rc));
  static_cast<void>(start.release());  // the new thread owns it now
  return Thread(thread);
}

Thread::Thread(Thread&& other) noexcept : thread_(std::exchange(other.thread_, std::nullopt)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    join();
    thread_ = std::exchange(other.thread_, std::nullopt);
  }
  return *this;
}

Thread::~Thread() { join(); }

void Thread::join() {
  if (thread_) ::pthread_join(*std::exchange(thread_, std::nullopt), nullptr);
}

void Thread::detach() {
  if (thread_) ::pthread_detach(*std::exchange(thread_, std::nullopt));
}

}  // namespace ovix::platform
