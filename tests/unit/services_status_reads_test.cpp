// Status reads taking turns: shared answers, never one read before the call, the latest project
// winning. The reads are scripted: each waits until the test lets it end (or it is stopped).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/status_reads.hpp"

using ovix::Result;
using ovix::services::kStatusReadDropped;
using ovix::services::StatusKey;
using ovix::services::StatusReads;

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// The reads made, in order; each read ends when let go (answering its key and number) or when
// it is stopped.
class ScriptedReads {
 public:
  StatusReads::Reader reader() {
    return [this](const StatusKey& key, const std::atomic<bool>& stop) -> Result<std::string> {
      std::unique_lock lock(mutex_);
      const std::size_t number = started_.size();
      started_.push_back(key.project_id);
      changed_.notify_all();
      // The stop flag comes with no notification: it is looked at again and again, as a read
      // looks at it between the pieces of the file.
      while (!changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return released_ > number || stop; })) {
      }
      if (stop) {
        stopped_.push_back(number);
        return ovix::fail("stopped");
      }
      if (key.project_id == "throws") throw std::runtime_error("disk on fire");
      return key.project_id + " #" + std::to_string(number);
    };
  }

  // Waits until `count` reads have started (false after kPatience).
  bool started(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return started_.size() >= count; });
  }
  void release_next() {
    std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
  }
  std::vector<std::string> started_keys() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  std::vector<std::size_t> stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> started_;
  std::vector<std::size_t> stopped_;
  std::size_t released_ = 0;
};

StatusKey key(const std::string& project) { return {project, "/vault"}; }

// Joins on this thread, in order, as the dispatcher does; waits for the answer on another.
std::future<Result<std::string>> call(StatusReads& reads, const StatusKey& key) {
  return std::async(std::launch::async, [&reads, read = reads.join(key)] { return reads.answer(read); });
}

std::string answer_of(std::future<Result<std::string>>& call) {
  if (call.wait_for(kPatience) != std::future_status::ready) return "no answer in time";
  auto answer = call.get();
  return answer ? *answer : "error: " + answer.error();
}

}  // namespace

TEST(StatusReads, CallersShareTheReadThatStartsAfterThem) {
  ScriptedReads script;
  StatusReads reads(script.reader());
  auto first = call(reads, key("rossi"));
  ASSERT_TRUE(script.started(1)) << "the first read never started";
  // Three more calls while it runs: it may have read the tree before they were made, so they
  // wait for one read together, made after it.
  std::vector<std::future<Result<std::string>>> later;
  for (int i = 0; i < 3; ++i) later.push_back(call(reads, key("rossi")));
  script.release_next();
  EXPECT_EQ(answer_of(first), "rossi #0");
  ASSERT_TRUE(script.started(2)) << "the second read never started";
  script.release_next();
  for (auto& later_call : later) EXPECT_EQ(answer_of(later_call), "rossi #1");
  EXPECT_EQ(script.started_keys(), (std::vector<std::string>{"rossi", "rossi"}));
}

TEST(StatusReads, AReadOfAnotherProjectDropsTheEarlierOnes) {
  ScriptedReads script;
  StatusReads reads(script.reader());
  auto running = call(reads, key("rossi"));
  ASSERT_TRUE(script.started(1)) << "the first read never started";
  auto waiting = call(reads, key("rossi"));
  // The user moved to another project: both earlier calls are answered as dropped, the running
  // read is stopped, and the new project's read starts only once it has ended.
  auto latest = call(reads, key("bianchi"));
  EXPECT_EQ(answer_of(running), "error: " + std::string(kStatusReadDropped));
  EXPECT_EQ(answer_of(waiting), "error: " + std::string(kStatusReadDropped));
  ASSERT_TRUE(script.started(2)) << "the latest read never started";
  EXPECT_EQ(script.stopped(), std::vector<std::size_t>{0});
  script.release_next();
  script.release_next();
  EXPECT_EQ(answer_of(latest), "bianchi #1");
  EXPECT_EQ(script.started_keys(), (std::vector<std::string>{"rossi", "bianchi"}));

  // Another vault folder is another read too (the dropped one may or may not have started).
  auto dropped = call(reads, key("bianchi"));
  auto elsewhere = call(reads, StatusKey{"bianchi", "/other"});
  EXPECT_EQ(answer_of(dropped), "error: " + std::string(kStatusReadDropped));
  script.release_next();
  script.release_next();
  const std::string answer = answer_of(elsewhere);
  EXPECT_EQ(answer, "bianchi #" + std::to_string(script.started_keys().size() - 1));
}

TEST(StatusReads, AReadThatFailsAnswersItsCallersAndTheNextOneRuns) {
  ScriptedReads script;
  StatusReads reads(script.reader());
  auto failing = call(reads, key("throws"));
  ASSERT_TRUE(script.started(1)) << "the read never started";
  script.release_next();
  EXPECT_EQ(answer_of(failing), "error: status read failed: disk on fire");
  auto next = call(reads, key("rossi"));
  ASSERT_TRUE(script.started(2)) << "the next read never started";
  script.release_next();
  EXPECT_EQ(answer_of(next), "rossi #1");
}
