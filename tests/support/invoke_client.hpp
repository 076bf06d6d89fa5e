#pragma once
// Runs build/ovix-invoke as a child and talks to it in JSON lines.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ovix::test {

// Its moves are those of a JSON value, which throw nothing (the check reads into its assertions).
struct Answer {  // NOLINT(bugprone-exception-escape)
  bool ok = false;
  nlohmann::json value;   // when ok
  std::string raw_value;  // the value exactly as written (field order kept)
  std::string error;      // when not ok
};

class InvokeClient {
 public:
  // `env` entries ("NAME=value") are added to (or replace in) this process's environment;
  // `unset` names are removed from it.
  explicit InvokeClient(const std::vector<std::string>& env = {}, const std::vector<std::string>& unset = {});
  ~InvokeClient();
  InvokeClient(const InvokeClient&) = delete;
  InvokeClient& operator=(const InvokeClient&) = delete;

  // Sends one call; answers its id.
  int send(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object());
  // Sends a raw line as it is.
  void send_line(const std::string& line);
  // Waits for the answer of `id`.
  Answer wait(int id);
  // Sends one call and waits for its answer.
  Answer call(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object());
  // Closes the driver's standard input and waits for it to end; answers its exit status.
  int finish();
  // Answer lines in the order they arrived.
  const std::vector<int>& arrival_order() const { return order_; }
  // Everything the driver wrote to standard error so far (complete once finish() returned).
  std::string stderr_text();
  // The driver's process, and the most memory it has held so far (its peak resident size).
  pid_t pid() const { return pid_; }
  std::size_t peak_memory_bytes() const;

 private:
  bool read_line(std::string& line);
  pid_t pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  std::string err_path_;
  std::string buffer_;
  int next_id_ = 1;
  std::map<int, Answer> answers_;
  std::vector<int> order_;
};

// The path of a program built beside the tests (build/NAME).
std::string built_program(const std::string& name);

}  // namespace ovix::test
