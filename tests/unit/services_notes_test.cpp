// Staging typed notes as files, through the test driver with a private temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "invoke_client.hpp"
#include "scratch_dir.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;
using ovix::test::ScratchDir;

namespace {

std::string notes_folder(const ScratchDir& tmp) { return tmp.str() + "/ovix-notes-" + std::to_string(::geteuid()); }

unsigned mode_of(const std::string& path) {
  struct stat info{};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace

TEST(StageNote, WritesTheTextExactlyIntoANewPrivateFile) {
  ScratchDir tmp;
  InvokeClient driver({"TMPDIR=" + tmp.str()});
  const std::string text = "\n\n  Nonno Giuseppe, nato a Palermo nel 1890 \xE2\x80\x94 città?\n\n";
  const auto first = driver.call("ovix_stage_text_note", {{"text", text}});
  const auto second = driver.call("ovix_stage_text_note", {{"text", text}, {"filename", nullptr}});
  ASSERT_TRUE(first.ok) << first.error;
  ASSERT_TRUE(second.ok) << second.error;
  const std::regex shape(
      std::regex_replace(notes_folder(tmp), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
      "/ovix-note-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}-what-i-know\\.txt");
  for (const auto& answer : {first, second}) {
    const std::string path = answer.value.get<std::string>();
    EXPECT_TRUE(std::regex_match(path, shape)) << path;
    EXPECT_EQ(ovix::test::read_file(path), text);  // not trimmed, nothing added
    EXPECT_EQ(mode_of(path), 0600u);
  }
  EXPECT_NE(first.value, second.value);
  EXPECT_EQ(mode_of(notes_folder(tmp)), 0700u);
}

TEST(StageNote, TextLimits) {
  ScratchDir tmp;
  InvokeClient driver({"TMPDIR=" + tmp.str()});
  std::string three_byte_chars;
  for (int i = 0; i < 40000; ++i) three_byte_chars += "\xE2\x82\xAC";  // 40000 characters, 120000 bytes
  struct Case {
    std::string text, error;  // empty error: staged
  };
  const std::vector<Case> cases = {
      {"", "note text is empty"},
      {" \t\r\n\xE2\x80\x83", "note text is empty"},
      {std::string(200000, ' '), "note text is empty"},  // the blank test comes first
      {std::string(100000, 'a'), ""},
      {std::string(100001, 'a'), "note too long (max 100000 characters)"},
      {three_byte_chars, "note too long (max 100000 characters)"},
  };
  for (const auto& c : cases) {
    const auto answer = driver.call("ovix_stage_text_note", {{"text", c.text}});
    if (c.error.empty()) {
      ASSERT_TRUE(answer.ok) << answer.error;
      EXPECT_EQ(ovix::test::read_file(answer.value.get<std::string>()).size(), c.text.size());
    } else {
      EXPECT_EQ(answer.error, c.error) << c.text.size();
    }
  }
}

TEST(StageNote, FileNames) {
  ScratchDir tmp;
  InvokeClient driver({"TMPDIR=" + tmp.str()});
  struct Case {
    std::string filename, staged;  // empty staged: refused with "invalid filename"
  };
  const std::vector<Case> cases = {
      {"notes", "notes.txt"},
      {"notes.TXT", "notes.TXT.txt"},
      {"notes.txt", "notes.txt"},
      {"my note (1).txt", "my-note--1-.txt"},
      {"citt\xC3\xA0", "citt-.txt"},
      {"\xF0\x9F\x8C\xB3 tree", "--tree.txt"},
      {"a/b", "a-b.txt"},
      {"a\\b", "a-b.txt"},
      {"/etc/passwd", "-etc-passwd.txt"},
      {"", ""},
      {".hidden", ""},
      {"a..b", ""},
      {"../x", ""},
  };
  for (const auto& c : cases) {
    const auto answer = driver.call("ovix_stage_text_note", {{"text", "x"}, {"filename", c.filename}});
    if (c.staged.empty()) {
      EXPECT_EQ(answer.error, "invalid filename") << c.filename;
      continue;
    }
    ASSERT_TRUE(answer.ok) << c.filename << ": " << answer.error;
    const std::filesystem::path path = answer.value.get<std::string>();
    EXPECT_EQ(path.parent_path().string(), notes_folder(tmp)) << c.filename;
    EXPECT_EQ(path.filename().string().substr(10 + 36 + 1), c.staged) << c.filename;
  }
}

TEST(StageNote, NotesFolderMustBeTheUsersOwn) {
  ScratchDir tmp;
  InvokeClient driver({"TMPDIR=" + tmp.str()});
  // A folder of this user that others may read is narrowed before use.
  ASSERT_EQ(::mkdir(notes_folder(tmp).c_str(), 0777), 0);
  ::chmod(notes_folder(tmp).c_str(), 0755);
  ASSERT_TRUE(driver.call("ovix_stage_text_note", {{"text", "x"}}).ok);
  EXPECT_EQ(mode_of(notes_folder(tmp)), 0700u);

  // A link put in its place is never followed.
  ScratchDir elsewhere;
  std::filesystem::remove_all(notes_folder(tmp));
  std::filesystem::create_directory_symlink(elsewhere.path(), notes_folder(tmp));
  const auto answer = driver.call("ovix_stage_text_note", {{"text", "x"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error.rfind("note folder is not usable: " + notes_folder(tmp) + ": ", 0), 0u) << answer.error;
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}
