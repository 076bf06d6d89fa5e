// Shared path, project-id and vault-folder checks, and the text helpers under them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "checks/checks.hpp"
#include "scratch_dir.hpp"
#include "text.hpp"

using namespace ovix;
using namespace ovix::checks;
using ovix::test::read_file;
using ovix::test::ScratchDir;

namespace {

std::string error_of(const Result<void>& result) { return result ? "" : result.error(); }

}  // namespace

TEST(SafePath, Table) {
  struct Case {
    std::string path;
    std::string error;  // empty: passes
  };
  const std::vector<Case> cases = {
      {"", "empty path"},
      {std::string("a\0..\\b", 6), "NUL in path"},
      {"..", "path traversal rejected: .."},
      {"../a", "path traversal rejected: ../a"},
      {"a/../b", "path traversal rejected: a/../b"},
      {"a\\..\\b", "path traversal rejected: a\\..\\b"},
      {"a/..", "path traversal rejected: a/.."},
      {"a\\..", "path traversal rejected: a\\.."},
      {"C:..\\x", "path traversal rejected: C:..\\x"},
      {"C:..", "path traversal rejected: C:.."},
      {"\\\\?\\C:\\a/../b", "path traversal rejected: \\\\?\\C:\\a/../b"},
      {"\\\\?\\C:..", "path traversal rejected: \\\\?\\C:.."},
      {"...", ""},
      {"a..b", ""},
      {"..a/b..", ""},
      {"./a", ""},
      {"C:\\Users\\x", ""},
      {"\\\\server\\share\\x", ""},
      {"/home/x/OvixVault", ""},
      {"relative/never/exists", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(validate_safe_path(c.path)), c.error) << c.path;
}

TEST(ProjectId, Table) {
  const std::string max(64, 'a');
  struct Case {
    std::string id;
    std::string error;
  };
  const std::vector<Case> cases = {
      {max, ""},
      {max + "a", "invalid project_id length: " + max + "a"},
      {"", "invalid project_id length: "},
      {"Rossi", "invalid project_id first char: Rossi"},
      {"-a", "invalid project_id first char: -a"},
      {"_a", "invalid project_id first char: _a"},
      {"\xC3\xA8"
       "a",
       "invalid project_id first char: \xC3\xA8"
       "a"},
      {"rossi-family_2", ""},
      {"9lives", ""},
      {"a.b", "invalid project_id charset: a.b"},
      {"a b", "invalid project_id charset: a b"},
      {"a/b", "invalid project_id charset: a/b"},
      {"aB", "invalid project_id charset: aB"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(validate_project_id(c.id)), c.error) << c.id;
}

TEST(InputFile, RequiresRegularFileAndCanonicalises) {
  const auto dir = std::filesystem::temp_directory_path() / ("ovix-checks-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "scan.png";
  std::ofstream(file) << "x";
  std::filesystem::create_symlink(file, dir / "link.png");
  std::filesystem::create_symlink(dir / "missing", dir / "dangling");
  const std::string canonical = std::filesystem::canonical(file).string();

  EXPECT_EQ(*validate_input_file((dir / "link.png").string(), true), canonical);
  EXPECT_EQ(*validate_input_file((dir / "." / "scan.png").string(), true), canonical);
  // A name that is not UTF-8 comes back byte for byte, not as replacement characters.
  std::ofstream(dir / "scan-\xE9.png") << "x";
  std::filesystem::create_symlink(dir / "scan-\xE9.png", dir / "latin1-link.png");
  EXPECT_EQ(*validate_input_file((dir / "latin1-link.png").string(), true),
            std::filesystem::canonical(dir / "scan-\xE9.png").string());
  for (const auto& bad : {dir, dir / "dangling", dir / "none"}) {
    EXPECT_EQ(validate_input_file(bad.string(), true).error(), "not a regular file: " + bad.string());
  }
  EXPECT_EQ(validate_input_file((dir / ".." / "x").string(), true).error(),
            "path traversal rejected: " + (dir / ".." / "x").string());
  EXPECT_EQ(*validate_input_file("does/not/exist", false), "does/not/exist");
  std::filesystem::remove_all(dir);
}

TEST(InputFile, AHeldFileIsStillTheFileCheckedOrTheCheckSaysSo) {
  // Checked and held, then whatever happens under its canonical path before a reader opens it.
  ScratchDir dir;
  const std::string photo = dir / "atto.jpg";
  struct Case {
    std::string label;
    std::function<void()> meanwhile;
    bool same;
  };
  const std::vector<Case> cases = {
      {"left alone", [] {}, true},
      {"written to", [&] { std::ofstream(photo, std::ios::app) << "more"; }, true},
      {"a named pipe renamed over it",
       [&] {
         ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
         std::filesystem::rename(dir / "pipe", photo);
       },
       false},
      {"another file renamed over it",
       [&] {
         std::ofstream(dir / "other") << "other";
         std::filesystem::rename(dir / "other", photo);
       },
       false},
      {"a link to itself put in its place",
       [&] {
         std::filesystem::rename(photo, dir / "moved.jpg");
         std::filesystem::create_symlink(dir / "moved.jpg", photo);
       },
       false},
      {"removed", [&] { std::filesystem::remove(photo); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(dir / "moved.jpg");
    std::filesystem::remove(photo);
    std::ofstream(photo) << "jpeg";
    std::filesystem::create_symlink(photo, dir / "photo.jpg");
    auto file = ovix::checks::open_input_file(dir / "photo.jpg");
    ASSERT_TRUE(file.has_value()) << file.error();
    EXPECT_EQ(file->canonical(), photo);
    std::filesystem::remove(dir / "photo.jpg");  // the given name changes nothing
    c.meanwhile();
    const auto same = ovix::checks::check_input_file_unchanged(*file);
    EXPECT_EQ(same.has_value(), c.same);
    if (!c.same) {
      EXPECT_EQ(same.error(), "file changed while it was checked: " + (dir / "photo.jpg"));
    }
    // Read through its descriptor, the held file is the one checked, whatever stands there now.
    if (c.label != "written to") {
      EXPECT_EQ(read_file(ovix::platform::descriptor_path(file->held)), "jpeg");
    }
  }
}

TEST(VaultRoot, FromEnvironment) {
  struct Case {
    const char* vault;  // nullptr: unset
    const char* home;
    const char* profile;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"  /data/vault \t", "/home/u", nullptr, "/data/vault"},
      {"\xE2\x80\x83/v\xE3\x80\x80", "/home/u", nullptr, "/v"},  // em space and ideographic space
      {"   ", "/home/u", nullptr, "/home/u/OvixVault"},
      {nullptr, "/home/u/", nullptr, "/home/u/OvixVault"},
      {nullptr, "", nullptr, "OvixVault"},
      {nullptr, nullptr, "/profile", "/profile/OvixVault"},
      {nullptr, nullptr, nullptr, "./OvixVault"},
      {"\xFF", " /home/u ", nullptr, " /home/u /OvixVault"},  // not UTF-8 counts as unset; HOME untrimmed
  };
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const auto& c : cases) {
    const auto set = [](const char* name, const char* value) {
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    };
    set("OVIX_VAULT_ROOT", c.vault);
    set("HOME", c.home);
    set("USERPROFILE", c.profile);
    EXPECT_EQ(default_vault_root(), c.expected);
  }
  ::unsetenv("OVIX_VAULT_ROOT");
  ::unsetenv("USERPROFILE");
  ::setenv("HOME", saved_home.c_str(), 1);
}

TEST(Text, TrimAndLossy) {
  EXPECT_EQ(trim_unicode("\xC2\xA0 a b\xE2\x80\xA8\n"), "a b");
  EXPECT_EQ(trim_unicode("\xE2\x80\x8B"
                         "a"),
            "\xE2\x80\x8B"
            "a");  // zero-width space is no white space
  EXPECT_EQ(trim_unicode(" \xFF "), "\xFF");
  EXPECT_EQ(trim_unicode(" \t "), "");
  EXPECT_EQ(utf8_lossy("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");                              // a cut sequence is one replacement
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogates never pass
  EXPECT_EQ(utf8_lossy("\xEF\xBF\xBD ok \xF0\x9F\x98\x80"), "\xEF\xBF\xBD ok \xF0\x9F\x98\x80");
  EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xC0\x80"));
}

TEST(Text, Utf8ValidPrefixFindsTheFirstBadByteWhereverItStands) {
  // ASCII runs are passed over by the word, so a character or a bad byte is put at every offset
  // of two such blocks and just past them.
  for (std::size_t at = 0; at < 70; ++at) {
    const std::string before(at, 'a');
    const std::string after(70 - at, 'b');
    EXPECT_EQ(utf8_valid_prefix(before + "\xC3\xA9" + after), at + 2 + after.size()) << at;
    EXPECT_EQ(utf8_valid_prefix(before + "\xF0\x9F\x98\x80" + after), at + 4 + after.size()) << at;
    EXPECT_EQ(utf8_valid_prefix(before + "\xFF" + after), at) << at;
    EXPECT_EQ(utf8_valid_prefix(before + "\x80" + after), at) << at;
    EXPECT_EQ(utf8_valid_prefix(before + "\xE2\x82"), at) << at;  // cut by the end
  }
}

TEST(Text, LinesAndAsciiCase) {
  struct Case {
    std::string text;
    std::vector<std::string_view> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"cr at the end\r", {"cr at the end"}},
      {"inner\rcr\n", {"inner\rcr"}},
      {"two\r\r\n", {"two\r"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
    EXPECT_EQ(first_line(c.text), c.lines.empty() ? std::string_view() : c.lines.front()) << c.text;
  }
  // Only A-Z and a-z change case; other bytes, those of multi-byte characters included, stay.
  EXPECT_EQ(ascii_lower("Host: LOCALHOST:80 \xC3\x89\xC3\xA9 I"), "host: localhost:80 \xC3\x89\xC3\xA9 i");
  EXPECT_EQ(ascii_upper("it-\xC3\xA9z"), "IT-\xC3\xA9Z");
  for (int c = -128; c < 128; ++c) {
    const char byte = static_cast<char>(c);
    EXPECT_EQ(is_ascii_digit(byte), c >= '0' && c <= '9') << c;
    EXPECT_EQ(is_ascii_letter(byte), (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << c;
  }
}
