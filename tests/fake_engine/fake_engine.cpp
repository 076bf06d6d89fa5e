// A stand-in for the engine program. It is told what to do through its environment, which the
// application passes on to the engine unchanged (apart from the secrets):
//
//   OVIX_FAKE_RECORD_DIR    folder; each run writes run-<pid>-<start>.json there: "argv" (without
//                           the program), "program", "cwd", "env" (the whole environment),
//                           "stdin" (everything it read), "fds" (its open descriptors),
//                           "start_ns" and "end_ns" (CLOCK_MONOTONIC, comparable between runs)
//   OVIX_FAKE_SLEEP_MS      sleeps this long first
//   OVIX_FAKE_STDOUT        text written to standard output
//   OVIX_FAKE_STDOUT_FILE   then the bytes of this file (for output too large for a variable)
//   OVIX_FAKE_STDERR        text written to standard error
//   OVIX_FAKE_STDOUT_BYTES  then this many bytes "o" on standard output ...
//   OVIX_FAKE_STDERR_BYTES  ... and "e" on standard error, in alternating 64 KiB pieces, all
//                           before standard input is read
//   OVIX_FAKE_SKIP_STDIN    "1": closes standard input without reading it
//   OVIX_FAKE_BACKGROUND_MS leaves a process behind that holds standard output and standard
//                           error open for this long, writes "late" on standard output once
//                           the engine has been collected (so always after the application
//                           took the engine's output), and ends; its pid is the record's
//                           "background_pid", and an empty file "background-<pid>" in
//                           OVIX_FAKE_RECORD_DIR names it at once
//   OVIX_FAKE_SIGNAL        ends by this signal instead of exiting
//   OVIX_FAKE_EXIT          exit code (default 0)
//   OVIX_FAKE_ANSWERS       a JSON file of answers by command, for walking the page through a
//                           whole flow: an object whose keys are command lines without the
//                           "--vault-root" pair, such as "project list" or "truth approve"; the
//                           longest key that is a whole-word prefix of the command line answers.
//                           An answer is an object {"stdout", "stdout_file", "stderr", "exit",
//                           "sleep_ms"} (each optional) or a list of them, taken one per run in
//                           order (the last repeats; the count is kept beside the file). An answer
//                           takes the place of OVIX_FAKE_STDOUT, OVIX_FAKE_STDOUT_FILE,
//                           OVIX_FAKE_STDERR, OVIX_FAKE_EXIT and OVIX_FAKE_SLEEP_MS; a command
//                           without a key falls back to them. A large answer is best kept in a
//                           "stdout_file": every run reads the whole answers file.
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

using nlohmann::json;

long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

const char* env(const char* name) { return std::getenv(name); }

long long env_number(const char* name) {
  const char* value = env(name);
  return value == nullptr ? 0 : std::atoll(value);
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void write_text(int fd, const char* text) {
  if (text != nullptr) write_all(fd, text, std::strlen(text));
}

void write_file_to(int fd, const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  std::ifstream in(path, std::ios::binary);
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) write_all(fd, chunk, static_cast<std::size_t>(in.gcount()));
}

// A process of the engine's group that outlives it, holding its output streams.
pid_t leave_background_process(long long ms) {
  const pid_t engine = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Only a process collected by its parent has gone from the process table: by then the
  // application has taken what the engine wrote, so "late" can never be part of it, however
  // slowly the application noticed the exit. A closed pipe does not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  while ((::kill(engine, 0) == 0 || errno != ESRCH) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  write_text(STDOUT_FILENO, "late");
  std::this_thread::sleep_until(end);
  std::_Exit(0);
}

void write_bulk(long long out_bytes, long long err_bytes) {
  const std::string out_piece(std::size_t{64} * 1024, 'o');
  const std::string err_piece(std::size_t{64} * 1024, 'e');
  while (out_bytes > 0 || err_bytes > 0) {
    const auto out_n =
        static_cast<std::size_t>(std::min<long long>(out_bytes, static_cast<long long>(out_piece.size())));
    const auto err_n =
        static_cast<std::size_t>(std::min<long long>(err_bytes, static_cast<long long>(err_piece.size())));
    write_all(STDOUT_FILENO, out_piece.data(), out_n);
    write_all(STDERR_FILENO, err_piece.data(), err_n);
    out_bytes -= static_cast<long long>(out_n);
    err_bytes -= static_cast<long long>(err_n);
  }
}

std::string read_stdin() {
  std::string input;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) break;
    input.append(chunk, static_cast<std::size_t>(n));
  }
  return input;
}

json open_descriptors() {
  json fds = json::array();
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  const int own = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != own) fds.push_back(fd);
  }
  ::closedir(dir);
  std::sort(fds.begin(), fds.end());
  return fds;
}

void write_record(const std::string& folder, json record) {
  const std::string name = folder + "/run-" + std::to_string(::getpid()) + "-" +
                           std::to_string(record["start_ns"].get<long long>()) + ".json";
  const std::string temp = name + ".part";
  if (FILE* file = std::fopen(temp.c_str(), "w")) {
    const std::string text = record.dump(-1, ' ', false, json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    std::rename(temp.c_str(), name.c_str());
  }
}

// The command line as the answers file names it: the arguments without the "--vault-root" pair.
std::string command_line(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--vault-root") == 0 && i == 1) {
      ++i;
      continue;
    }
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  return line;
}

// The next answer for this command line from OVIX_FAKE_ANSWERS, if the file has one.
std::optional<json> scripted_answer(const std::string& line) {
  const char* path = env("OVIX_FAKE_ANSWERS");
  if (path == nullptr || path[0] == '\0') return std::nullopt;
  std::ifstream in(path);
  const json answers = json::parse(in, nullptr, false);
  if (!answers.is_object()) return std::nullopt;
  std::string best;
  bool found = false;
  for (const auto& [key, value] : answers.items()) {
    const bool prefix = line.compare(0, key.size(), key) == 0 && (line.size() == key.size() || line[key.size()] == ' ');
    if (prefix && (!found || key.size() > best.size())) {
      best = key;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  const json& answer = answers[best];
  if (!answer.is_array()) return answer;
  if (answer.empty()) return std::nullopt;
  // A list is taken in order; the count of earlier runs of this key is kept beside the file.
  std::string counter = std::string(path) + ".count-";
  for (const char c : best) counter += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  std::size_t runs = 0;
  if (std::ifstream previous(counter); previous) previous >> runs;
  std::ofstream(counter, std::ios::trunc) << runs + 1;
  return answer[std::min(runs, answer.size() - 1)];
}

std::string answer_text(const std::optional<json>& answer, const char* field, const char* fallback) {
  if (answer && answer->contains(field) && (*answer)[field].is_string()) return (*answer)[field].get<std::string>();
  return fallback == nullptr ? std::string() : std::string(fallback);
}

long long answer_number(const std::optional<json>& answer, const char* field, const char* fallback) {
  if (answer && answer->contains(field) && (*answer)[field].is_number_integer())
    return (*answer)[field].get<long long>();
  return env_number(fallback);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an exception that escapes ends the stand-in, as a crash would.
int main(int argc, char** argv) {
  json record;
  record["start_ns"] = monotonic_ns();
  record["fds"] = open_descriptors();
  record["program"] = argv[0];
  record["argv"] = json::array();
  for (int i = 1; i < argc; ++i) record["argv"].push_back(argv[i]);
  char cwd[PATH_MAX];
  record["cwd"] = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
  record["env"] = json::object();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto eq = text.find('=');
    record["env"][text.substr(0, eq)] = eq == std::string::npos ? "" : text.substr(eq + 1);
  }

  if (const long long ms = env_number("OVIX_FAKE_BACKGROUND_MS"); ms > 0) {
    const pid_t background = leave_background_process(ms);
    record["background_pid"] = background;
    if (const char* folder = env("OVIX_FAKE_RECORD_DIR"); folder != nullptr && folder[0] != '\0') {
      std::ofstream(std::string(folder) + "/background-" + std::to_string(background));
    }
  }
  const std::optional<json> answer = scripted_answer(command_line(argc, argv));
  if (const long long ms = answer_number(answer, "sleep_ms", "OVIX_FAKE_SLEEP_MS"); ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  write_text(STDOUT_FILENO, answer_text(answer, "stdout", env("OVIX_FAKE_STDOUT")).c_str());
  write_file_to(STDOUT_FILENO, answer_text(answer, "stdout_file", env("OVIX_FAKE_STDOUT_FILE")).c_str());
  write_text(STDERR_FILENO, answer_text(answer, "stderr", env("OVIX_FAKE_STDERR")).c_str());
  write_bulk(env_number("OVIX_FAKE_STDOUT_BYTES"), env_number("OVIX_FAKE_STDERR_BYTES"));

  const char* skip = env("OVIX_FAKE_SKIP_STDIN");
  if (skip != nullptr && std::strcmp(skip, "1") == 0) {
    ::close(STDIN_FILENO);
    record["stdin"] = nullptr;
  } else {
    record["stdin"] = read_stdin();
  }

  record["end_ns"] = monotonic_ns();
  if (const char* folder = env("OVIX_FAKE_RECORD_DIR"); folder != nullptr && folder[0] != '\0') {
    write_record(folder, std::move(record));
  }
  if (const long long sig = env_number("OVIX_FAKE_SIGNAL"); sig > 0) {
    ::raise(static_cast<int>(sig));
  }
  return static_cast<int>(answer_number(answer, "exit", "OVIX_FAKE_EXIT"));
}
