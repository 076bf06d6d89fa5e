#pragma once
// The status reads of the page, one at a time. The page reads the status of the project it
// shows, from several places at once (the frame, a screen), and again whenever the user moves:
// each read of a large tree takes a while and memory of the answer's size, so reads must not
// pile up.
//
//   - At most one read runs at a time.
//   - Callers share reads: a call joins the read of its project that has not started yet, or
//     starts one. A read already under way is not joined: it may have read the tree before the
//     call was made. So a burst of calls for one project costs at most two reads, one after the
//     other, and every caller gets an answer read after its call.
//   - The latest project wins: a call for another project (or another vault folder) drops the
//     reads of the one before, running or waiting, since nobody shows that project any more.
//     Their callers are answered kStatusReadDropped at once; a running read stops at its next
//     piece of the file.
//
// Every call gets exactly one answer, of its own project.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "result.hpp"
#include "services/services.hpp"

namespace ovix::services {

// The answer of a read dropped for a later one of another project.
inline constexpr std::string_view kStatusReadDropped = "status read dropped: a later read asked for another project";

// A caller's place among the reads: the read it joined.
struct StatusRead;

class StatusReads {
 public:
  // How a read is made; it looks at `stop` as it goes and may end early once it is true.
  using Reader = std::function<Result<std::string>(const StatusKey&, const std::atomic<bool>& stop)>;

  StatusReads();
  explicit StatusReads(Reader reader) : reader_(std::move(reader)) {}
  StatusReads(const StatusReads&) = delete;
  StatusReads& operator=(const StatusReads&) = delete;

  // Takes a call's place: joins the read of `key` that has not started, or starts one, and drops
  // the reads of other projects. Called in the order the calls came (on the thread that delivers
  // them), so that the latest call is the one that wins; it never waits for a read.
  std::shared_ptr<StatusRead> join(const StatusKey& key);
  // The answer of the read joined; blocks the calling thread until it is there (this thread may
  // be the one that makes the read). Several threads may wait at once.
  Result<std::string> answer(const std::shared_ptr<StatusRead>& read);
  // join, then answer.
  Result<std::string> read(const StatusKey& key) { return answer(join(key)); }

 private:
  Result<std::string> read_guarded(const StatusKey& key, const std::atomic<bool>& stop);

  Reader reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<StatusRead> running_;  // the read under way
  std::shared_ptr<StatusRead> next_;     // the read that callers join, not started yet
};

}  // namespace ovix::services
