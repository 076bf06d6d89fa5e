#include "invoke_client.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace ovix::test {

std::string built_program(const std::string& name) { return std::string(OVIX_BUILD_DIR) + "/" + name; }

InvokeClient::InvokeClient(const std::vector<std::string>& env, const std::vector<std::string>& unset) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    bool drop = false;
    for (const auto& u : unset) drop = drop || u == name;
    for (const auto& e : env) drop = drop || e.substr(0, e.find('=')) == name;
    if (!drop) environment.push_back(text);
  }
  for (const auto& e : env) environment.push_back(e);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in_pipe[2], out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  char err_template[] = "/tmp/ovix-invoke-stderr-XXXXXX";
  const int err_fd = ::mkstemp(err_template);
  if (err_fd < 0) throw std::runtime_error("mkstemp");
  err_path_ = err_template;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  std::string program = built_program("ovix-invoke");
  char* argv[] = {program.data(), nullptr};
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_fd);
  if (rc != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(rc));
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
}

InvokeClient::~InvokeClient() {
  // Nothing escapes a destructor: a driver that cannot be finished is killed by the test's end.
  try {
    if (pid_ > 0) finish();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the test reports the driver it could not finish
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  if (!err_path_.empty()) ::unlink(err_path_.c_str());
}

std::size_t InvokeClient::peak_memory_bytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;  // "VmHWM:  1234 kB"
  }
  return 0;
}

void InvokeClient::send_line(const std::string& line) {
  std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(in_fd_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("write to ovix-invoke failed");
    done += static_cast<std::size_t>(n);
  }
}

int InvokeClient::send(const std::string& cmd, const nlohmann::json& args) {
  const int id = next_id_++;
  send_line(nlohmann::json{{"id", id}, {"cmd", cmd}, {"args", args}}.dump());
  return id;
}

bool InvokeClient::read_line(std::string& line) {
  for (;;) {
    const auto newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return true;
    }
    char chunk[65536];
    const ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

Answer InvokeClient::wait(int id) {
  while (answers_.find(id) == answers_.end()) {
    std::string line;
    if (!read_line(line)) throw std::runtime_error("ovix-invoke ended before answering call " + std::to_string(id));
    const auto parsed = nlohmann::json::parse(line);
    Answer answer;
    answer.ok = parsed.at("ok").get<bool>();
    if (answer.ok) {
      answer.value = parsed.at("value");
      const auto at = line.find("\"value\":");
      answer.raw_value = line.substr(at + 8, line.size() - at - 9);
    } else {
      answer.error = parsed.at("error").get<std::string>();
    }
    const int got = parsed.at("id").get<int>();
    order_.push_back(got);
    answers_[got] = std::move(answer);
  }
  return answers_[id];
}

Answer InvokeClient::call(const std::string& cmd, const nlohmann::json& args) { return wait(send(cmd, args)); }

int InvokeClient::finish() {
  if (in_fd_ >= 0) {
    ::close(in_fd_);
    in_fd_ = -1;
  }
  if (pid_ <= 0) return -1;
  // Collect whatever is still on its way, so that the driver never blocks on a full pipe.
  std::string line;
  while (read_line(line)) {
    const auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_object() && parsed.contains("id") && parsed["id"].is_number_integer()) {
      Answer answer;
      answer.ok = parsed.value("ok", false);
      if (answer.ok)
        answer.value = parsed["value"];
      else
        answer.error = parsed.value("error", "");
      order_.push_back(parsed["id"].get<int>());
      answers_[parsed["id"].get<int>()] = answer;
    }
  }
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

std::string InvokeClient::stderr_text() {
  std::ifstream in(err_path_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ovix::test
