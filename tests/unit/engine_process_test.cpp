// The process layer: argument vector, folder and environment reach the child exactly; all three
// streams at once without stalls; no descriptor leaks; every way of ending is reported.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine_fixture.hpp"
#include "platform/process.hpp"

using nlohmann::json;
using ovix::platform::ChildProcess;
using ovix::platform::ProcessSpec;
using ovix::platform::StreamMode;
using namespace ovix::test;

namespace {

ProcessSpec fake_spec(const ScratchDir& dir, std::vector<std::string> env = {}) {
  ProcessSpec spec;
  spec.program = fake_engine();
  spec.environment = {"OVIX_FAKE_RECORD_DIR=" + dir.str()};
  spec.environment.insert(spec.environment.end(), env.begin(), env.end());
  return spec;
}

ovix::platform::ProcessOutput run(const ProcessSpec& spec, std::string_view input = {}) {
  auto child = ChildProcess::start(spec);
  if (!child) throw std::runtime_error("start failed: " + child.error());
  auto output = child->communicate(input);
  if (!output) throw std::runtime_error("communicate failed: " + output.error());
  return std::move(*output);
}

TEST(EngineProcess, ArgumentsFolderAndEnvironmentArriveExactly) {
  ScratchDir dir;
  ProcessSpec spec = fake_spec(dir, {"ONLY_THIS=1", "EMPTY=", "SPACED=a b"});
  // Nothing here may be read by a shell: every element arrives as one argument, unchanged.
  spec.args = {"plain", "two words", "", "$(touch " + (dir / "injected") + ")", "a;b|c&&d", "'q\"", "*", "-x", "é\t\n"};
  spec.working_dir = dir.str();
  const auto output = run(spec, "line one\nline two");
  EXPECT_EQ(output.exit.code, 0);
  EXPECT_FALSE(output.exit.signal);

  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 1u);
  const json& r = records[0];
  EXPECT_EQ(r["argv"], json(spec.args));
  EXPECT_EQ(r["program"], fake_engine());
  EXPECT_EQ(r["cwd"], std::filesystem::canonical(dir.str()).string());
  EXPECT_EQ(r["env"],
            json({{"ONLY_THIS", "1"}, {"EMPTY", ""}, {"SPACED", "a b"}, {"OVIX_FAKE_RECORD_DIR", dir.str()}}));
  EXPECT_EQ(r["stdin"], "line one\nline two");
  EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
}

TEST(EngineProcess, RelativeProgramIsTakenFromOurFolderNotTheChildsOne) {
  ScratchDir dir, elsewhere;
  place_engine(dir / "bin/engine");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  ProcessSpec spec = fake_spec(dir);
  spec.program = "bin/engine";
  spec.working_dir = elsewhere.path();
  auto child = ChildProcess::start(spec);
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(child) << child.error();
  ASSERT_TRUE(child->communicate());
  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["cwd"], std::filesystem::canonical(elsewhere.path()).string());
}

TEST(EngineProcess, BothOutputsAndInputFlowAtOnce) {
  // The engine writes 8 MiB to each output before it reads any input, while 4 MiB of input wait
  // to be written: any order of "write all, then read" would stall on a full pipe.
  ScratchDir dir;
  const std::size_t size = 8u << 20;
  const std::string input(4u << 20, 'i');
  const auto output = run(fake_spec(dir, {"OVIX_FAKE_STDOUT_BYTES=" + std::to_string(size),
                                          "OVIX_FAKE_STDERR_BYTES=" + std::to_string(size)}),
                          input);
  EXPECT_EQ(output.exit.code, 0);
  EXPECT_EQ(output.out, std::string(size, 'o'));
  EXPECT_EQ(output.err, std::string(size, 'e'));
  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["stdin"].get<std::string>().size(), input.size());
}

TEST(EngineProcess, ChildThatNeverReadsItsInputIsNoFailure) {
  // Far more input than a pipe holds, to a child that closes its input at once: the writes fail
  // with a broken pipe, which must neither end this process nor the exchange.
  ScratchDir dir;
  const auto output = run(fake_spec(dir, {"OVIX_FAKE_SKIP_STDIN=1", "OVIX_FAKE_STDOUT=done", "OVIX_FAKE_EXIT=3"}),
                          std::string(16u << 20, 'x'));
  EXPECT_EQ(output.exit.code, 3);
  EXPECT_EQ(output.out, "done");
}

TEST(EngineProcess, EndingBySignalIsReportedAsSuch) {
  ScratchDir dir;
  for (int sig : {SIGKILL, SIGSEGV, SIGTERM, SIGPIPE}) {
    const auto output = run(fake_spec(dir, {"OVIX_FAKE_SIGNAL=" + std::to_string(sig)}));
    EXPECT_FALSE(output.exit.code) << sig;
    EXPECT_EQ(output.exit.signal, sig);
  }
  EXPECT_EQ(ovix::platform::signal_name(SIGSEGV), "SIGSEGV");
}

TEST(EngineProcess, ChildGetsDefaultSignalHandling) {
  // This process ignores SIGPIPE; a child must not inherit that, or it could not be stopped by a
  // closed pipe the way programs expect.
  ScratchDir dir;
  ::signal(SIGPIPE, SIG_IGN);
  const auto output = run(fake_spec(dir, {"OVIX_FAKE_SIGNAL=" + std::to_string(SIGPIPE)}));
  EXPECT_EQ(output.exit.signal, SIGPIPE);
}

TEST(EngineProcess, NoDescriptorOfOursLeaksIntoTheChild) {
  ScratchDir dir;
  // Descriptors opened without close-on-exec, as a library might: a socket, a pipe and a file.
  const int socket_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int file_fd = ::open((dir / "open-file").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(socket_fd, 0);
  ASSERT_GE(file_fd, 0);

  run(fake_spec(dir));
  ProcessSpec nulls = fake_spec(dir);
  nulls.stdin_mode = nulls.stdout_mode = nulls.stderr_mode = StreamMode::null;
  run(nulls);

  for (int fd : {socket_fd, pipe_fds[0], pipe_fds[1], file_fd}) ::close(fd);
  const auto records = read_records(dir.str());
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) EXPECT_EQ(r["fds"], json({0, 1, 2}));
}

TEST(EngineProcess, NullStreamsCollectNothing) {
  ScratchDir dir;
  ProcessSpec spec = fake_spec(dir, {"OVIX_FAKE_STDOUT=out", "OVIX_FAKE_STDERR=err"});
  spec.stdin_mode = spec.stdout_mode = spec.stderr_mode = StreamMode::null;
  const auto output = run(spec, "ignored");
  EXPECT_EQ(output.exit.code, 0);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(read_records(dir.str()).at(0)["stdin"], "");
}

TEST(EngineProcess, StartFailuresCarryTheSystemsText) {
  ScratchDir dir;
  write_file(dir / "not-a-program", "just text\n");
  std::filesystem::permissions(dir / "not-a-program", std::filesystem::perms::owner_all);
  struct Case {
    std::string program;
    std::optional<std::string> folder;
    std::string error;
  };
  const std::vector<Case> cases = {
      {dir / "missing", std::nullopt, "No such file or directory"},
      {fake_engine(), dir / "no-such-folder", "No such file or directory"},
      {dir / "not-a-program", std::nullopt, "Exec format error"},
      {dir.str(), std::nullopt, "Permission denied"},
  };
  for (const auto& c : cases) {
    ProcessSpec spec = fake_spec(dir);
    spec.program = c.program;
    spec.working_dir = c.folder;
    auto child = ChildProcess::start(spec);
    ASSERT_FALSE(child) << c.program;
    EXPECT_EQ(child.error(), c.error) << c.program;
  }
  EXPECT_TRUE(read_records(dir.str()).empty());
}

TEST(EngineProcess, AChildNotWaitedForIsKilledAndReaped) {
  ScratchDir dir;
  pid_t pid = -1;
  {
    auto child = ChildProcess::start(fake_spec(dir, {"OVIX_FAKE_SLEEP_MS=60000"}));
    ASSERT_TRUE(child) << child.error();
    pid = child->pid();
    EXPECT_EQ(::kill(pid, 0), 0);
  }
  // Reaped: no such child any more, and no zombie left behind.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(EngineProcess, CommunicatingTwiceFailsWithoutHarm) {
  ScratchDir dir;
  auto child = ChildProcess::start(fake_spec(dir));
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->communicate());
  EXPECT_FALSE(child->communicate());
}

}  // namespace
