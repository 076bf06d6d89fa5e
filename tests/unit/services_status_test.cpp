// Project status on a fixture vault, through the test driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <random>

#include "invoke_client.hpp"
#include "reply_limit.hpp"
#include "scratch_dir.hpp"
#include "services/services.hpp"
#include "services/status_reads.hpp"
#include "text.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;
using ovix::test::ScratchDir;

namespace {

const char kTree[] =
    "0 HEAD\r\n"
    "1 NAME Not a person\r\n"
    "0 @I1@ INDI\r\n"
    "1 NAME Giovanni /Rossi/\r\n"
    "1 NAME Second /Name/\r\n"
    "0 @I2@ INDI   \r\n"
    "1 NAME //\r\n"
    "2 NAME Level /Two/\r\n"
    "1 NAME Ann  /Lee/\r\n"
    "0 @I3@INDI\r\n"
    "  1 NAME Indented /Line/\r\n"
    "0 @I4@ INDI X\n"
    "1 NAME Not /Open/\n"
    "0 @@ INDI\n"
    "0 @I5 INDI\n"
    "0 @F1@ FAM\n"
    "1 NAME Family /Name/\n"
    "0 @I6@ INDI\n"
    "1 NAME /Bianchi/ Maria \xE2\x80\x83\n"  // an em space at the end
    "0 @I7@ INDI\n"
    "1 NAME Lucia /Espos\xC3\xACto/\n"
    "0 @I8@ INDI\n"
    "1 NAME //\n"
    "0 TRLR\n"
    "0 @I9@ INDI\n"
    "1 NAME Last /One/";  // no level-0 line after it

void write_proposals(const ScratchDir& vault, const std::string& project) {
  const std::string dir = project + "/proposals/";
  vault.write(dir + "a.json", R"({"id": "a", "status": "pending"})");
  vault.write(dir + "b.json", R"({"status":"pending","kind":"person"})");
  vault.write(dir + "c.json", R"({"status": "approved", "note": "was \"status\": \"pending\" before"})");
  vault.write(dir + "d.JSON", R"({"status": "pending"})");
  vault.write(dir + "e.json", R"({"status": "pending", broken)");
  vault.write(dir + "f.json", R"([{"status": "pending"}])");
  vault.write(dir + "g.txt", R"({"status": "pending"})");
  vault.write(dir + "h.json", R"({"meta": {"status": "pending"}})");
  std::filesystem::create_directories(vault.path() / (dir + "x.json"));
  ::mkfifo((vault.path() / (dir + "y.json")).c_str(), 0600);  // nobody ever writes to it
}

}  // namespace

TEST(ProjectStatus, ReadsPeopleAndPendingProposals) {
  ScratchDir vault;
  vault.write("rossi/gedcom/truth.ged", kTree);
  write_proposals(vault, "rossi");
  InvokeClient driver;
  const auto answer =
      driver.call("ovix_project_status", {{"projectId", "rossi"}, {"vaultRoot", "  " + vault.str() + "\t"}});
  ASSERT_TRUE(answer.ok) << answer.error;
  const json people = json::array({
      {{"name", "Giovanni Rossi"}, {"xref", "@I1@"}},
      {{"name", "Ann  Lee"}, {"xref", "@I2@"}},
      {{"name", nullptr}, {"xref", "@I3@"}},
      {{"name", "Bianchi Maria"}, {"xref", "@I6@"}},
      {{"name", "Lucia Espos\xC3\xACto"}, {"xref", "@I7@"}},
      {{"name", nullptr}, {"xref", "@I8@"}},
      {{"name", "Last One"}, {"xref", "@I9@"}},
  });
  EXPECT_EQ(answer.value["people"], people);
  EXPECT_EQ(answer.value["indiCount"], 7);
  EXPECT_EQ(answer.value["hasPeople"], true);
  EXPECT_EQ(answer.value["hasTruth"], true);
  EXPECT_EQ(answer.value["pendingProposals"], 2);  // a.json and b.json only
  EXPECT_EQ(answer.value["projectId"], "rossi");
  EXPECT_EQ(answer.value["vaultRoot"], vault.str());
  // Keys in byte order, people keys too.
  EXPECT_EQ(answer.raw_value.substr(0, 60).find("{\"hasPeople\":true,\"hasTruth\":true,\"indiCount\":7,\"pendingPro"),
            0u)
      << answer.raw_value;
  EXPECT_NE(answer.raw_value.find("\"pendingProposals\":2,\"people\":[{\"name\":\"Giovanni Rossi\",\"xref\":\"@I1@\"}"),
            std::string::npos);
  EXPECT_NE(answer.raw_value.find("],\"projectId\":\"rossi\",\"vaultRoot\":"), std::string::npos);
}

TEST(ProjectStatus, ATreeThatIsNotUtf8ListsNobody) {
  // One byte that is no UTF-8, wherever it stands, and the tree is read as unreadable: no people,
  // though the file is there. A character that the file's end cuts is such a byte too.
  ScratchDir vault;
  const std::string people = "0 @I1@ INDI\n1 NAME Maria /Rossi/\n";
  vault.write("early/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME Lucia /Espos\xFFito/\n" + people);
  vault.write("late/gedcom/truth.ged", people + std::string(3u << 20, 'n') + "\n2 NOTE \xC3(\n");
  vault.write("cut/gedcom/truth.ged", people + "2 NOTE caff\xC3");
  InvokeClient driver;
  for (const std::string project : {"early", "late", "cut"}) {
    const auto answer = driver.call("ovix_project_status", {{"projectId", project}, {"vaultRoot", vault.str()}});
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.value["hasTruth"], true) << project;
    EXPECT_EQ(answer.value["people"], json::array()) << project;
    EXPECT_EQ(answer.value["indiCount"], 0) << project;
    EXPECT_EQ(answer.value["hasPeople"], false) << project;
  }
}

TEST(ProjectStatus, LineEndingsDoNotChangeThePeople) {
  ScratchDir vault;
  vault.write("lf/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME John /Smith/\n0 TRLR\n");
  vault.write("crlf/gedcom/truth.ged", "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n0 TRLR\r\n");
  vault.write("cr/gedcom/truth.ged", "0 @I1@ INDI\r1 NAME John /Smith/\r0 TRLR\r");
  InvokeClient driver;
  const json john = json::array({{{"name", "John Smith"}, {"xref", "@I1@"}}});
  for (const std::string project : {"lf", "crlf"}) {
    EXPECT_EQ(driver.call("ovix_project_status", {{"projectId", project}, {"vaultRoot", vault.str()}}).value["people"],
              john);
  }
  // CR alone ends no line: the whole file is one "0 @I1@ INDI..." line whose rest is not INDI.
  EXPECT_EQ(driver.call("ovix_project_status", {{"projectId", "cr"}, {"vaultRoot", vault.str()}}).value["indiCount"],
            0);
}

TEST(ProjectStatus, MissingPiecesDegradeInsteadOfFailing) {
  ScratchDir vault;
  std::filesystem::create_directories(vault.path() / "dirtree/gedcom/truth.ged");  // a folder, not a file
  vault.write("noproposals/gedcom/truth.ged", "");
  vault.write("fileproposals/proposals", "not a folder");
  InvokeClient driver;
  struct Case {
    std::string project;
    bool has_truth;
  };
  for (const Case& c :
       {Case{"missing", false}, Case{"dirtree", false}, Case{"noproposals", true}, Case{"fileproposals", false}}) {
    const auto answer = driver.call("ovix_project_status", {{"projectId", c.project}, {"vaultRoot", vault.str()}});
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.value, (json{{"hasPeople", false},
                                  {"hasTruth", c.has_truth},
                                  {"indiCount", 0},
                                  {"pendingProposals", 0},
                                  {"people", json::array()},
                                  {"projectId", c.project},
                                  {"vaultRoot", vault.str()}}))
        << c.project;
  }
}

TEST(ProjectStatus, ArgumentChecksAndDefaultVault) {
  ScratchDir vault;
  vault.write("p1/gedcom/truth.ged", "0 @I1@ INDI\n");
  InvokeClient driver({"OVIX_VAULT_ROOT= " + vault.str() + " "});
  struct Case {
    json args;
    std::string error;  // empty: answers with the default vault
  };
  const std::vector<Case> cases = {
      {{{"projectId", "Rossi"}}, "invalid project_id first char: Rossi"},
      {{{"projectId", ""}}, "invalid project_id length: "},
      {{{"projectId", "p1 "}}, "invalid project_id charset: p1 "},  // not trimmed
      {{{"projectId", "../p1"}}, "invalid project_id first char: ../p1"},
      {{{"projectId", "p1"}, {"vaultRoot", "/tmp/../etc"}}, "path traversal rejected: /tmp/../etc"},
      {{{"projectId", "p1"}, {"vaultRoot", " .. "}}, "path traversal rejected: .."},
      {{{"projectId", "p1"}}, ""},
      {{{"projectId", "p1"}, {"vaultRoot", nullptr}}, ""},
      {{{"projectId", "p1"}, {"vaultRoot", " \t\n"}}, ""},
  };
  for (const auto& c : cases) {
    const auto answer = driver.call("ovix_project_status", c.args);
    if (c.error.empty()) {
      ASSERT_TRUE(answer.ok) << c.args.dump() << ": " << answer.error;
      EXPECT_EQ(answer.value["vaultRoot"], vault.str());
      EXPECT_EQ(answer.value["indiCount"], 1);
    } else {
      EXPECT_EQ(answer.error, c.error) << c.args.dump();
    }
  }
}

TEST(ProjectStatus, TreesOfAnySizeListEveryoneAndHoldOnlyWhatMatters) {
  // A tree file of any size is read, in pieces: 100 MB of notes between its people are passed
  // over without being held, a name line of a megabyte is read whole. A proposal file of three
  // gigabytes is no proposal and is not read.
  ScratchDir vault;
  const std::string two_people = "0 @I1@ INDI\n1 NAME Maria /Rossi/\n0 @I2@ INDI\n1 NAME Anna /Bianchi/\n";
  const auto padded = vault.write("padded/gedcom/truth.ged", two_people + "2 NOTE ");
  std::filesystem::resize_file(padded, 100u << 20);  // one note line of 100 MB (of NUL bytes)
  std::ofstream(padded, std::ios::binary | std::ios::app) << "\n0 @I3@ INDI\n1 NAME Lucia /Esposito/\n";
  vault.write("padded/proposals/small.json", R"({"status": "pending"})");
  const auto huge_proposal = vault.write("padded/proposals/big.json", R"({"status": "pending", "evidence": ")");
  std::filesystem::resize_file(huge_proposal, 3ull << 30);
  vault.write("long/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME Maria " + std::string(1u << 20, 'x') + "\n0 TRLR\n");

  InvokeClient driver;
  const auto status = [&](const std::string& project) {
    const auto answer = driver.call("ovix_project_status", {{"projectId", project}, {"vaultRoot", vault.str()}});
    EXPECT_TRUE(answer.ok) << answer.error;
    return answer.value;
  };
  const json padded_status = status("padded");
  EXPECT_EQ(padded_status["people"], json::array({{{"name", "Maria Rossi"}, {"xref", "@I1@"}},
                                                  {{"name", "Anna Bianchi"}, {"xref", "@I2@"}},
                                                  {{"name", "Lucia Esposito"}, {"xref", "@I3@"}}}));
  EXPECT_EQ(padded_status["pendingProposals"], 1);
  EXPECT_EQ(status("long")["people"][0]["name"], "Maria " + std::string(1u << 20, 'x'));
  EXPECT_LT(driver.peak_memory_bytes(), 48u << 20);
}

TEST(ProjectStatus, ALargeTreeWithLongNotesListsAllItsPeople) {
  // 30,000 people with long notes: 73 MB of tree, read in pieces; nothing of the notes is held.
  ScratchDir vault;
  std::filesystem::create_directories(vault.path() / "notes/gedcom");
  std::ofstream tree(vault.path() / "notes/gedcom/truth.ged", std::ios::binary);
  std::string note = "2 NOTE ";
  while (note.size() < 2400) note += "Emigrated from Sellia Marina to Buenos Aires; letters kept by the family. ";
  for (int i = 1; i <= 30000; ++i)
    tree << "0 @I" << i << "@ INDI\n1 NAME Giuseppe" << i << " /Rossi/\n" << note << "\n";
  tree.close();
  const auto file_bytes = std::filesystem::file_size(vault.path() / "notes/gedcom/truth.ged");
  ASSERT_GT(file_bytes, 70u << 20);

  InvokeClient driver;
  const auto answer = driver.call("ovix_project_status", {{"projectId", "notes"}, {"vaultRoot", vault.str()}});
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_EQ(answer.value["indiCount"], 30000);
  ASSERT_EQ(answer.value["people"].size(), 30000u);
  EXPECT_EQ(answer.value["people"][0], json({{"name", "Giuseppe1 Rossi"}, {"xref", "@I1@"}}));
  EXPECT_EQ(answer.value["people"][29999], json({{"name", "Giuseppe30000 Rossi"}, {"xref", "@I30000@"}}));
  EXPECT_LT(driver.peak_memory_bytes(), 48u << 20);  // a small part of the file (4x would be 290 MB)
}

TEST(ProjectStatus, AnAnswerLargerThanTheWindowTakesIsRefusedWithTheTreesSize) {
  ScratchDir vault;
  // One person whose name fills the answer to one byte less than the window takes, exactly what
  // it takes, and one byte more (projects "lt", "eq" and "gt").
  const auto answer_bytes = [&](const std::string& project, std::size_t name_bytes) {
    return json{{"hasPeople", true},
                {"hasTruth", true},
                {"indiCount", 1},
                {"pendingProposals", 0},
                {"people", json::array({{{"name", std::string(name_bytes, 'x')}, {"xref", "@I1@"}}})},
                {"projectId", project},
                {"vaultRoot", vault.str()}}
        .dump()
        .size();
  };
  const std::size_t fits = ovix::kMaxAnswerBytes - answer_bytes("eq", 0);
  for (const auto& [project, name_bytes] :
       std::vector<std::pair<std::string, std::size_t>>{{"lt", fits - 1}, {"eq", fits}, {"gt", fits + 1}}) {
    vault.write(project + "/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME " + std::string(name_bytes, 'x') + "\n");
  }
  // 1,300,000 people without a name: 14 MB of tree, 35 MB of answer.
  std::string many;
  for (int i = 0; i < 1300000; ++i) many += "0 @I@ INDI\n";
  vault.write("many/gedcom/truth.ged", many);

  InvokeClient driver;
  const auto status = [&](const std::string& project) {
    return driver.call("ovix_project_status", {{"projectId", project}, {"vaultRoot", vault.str()}});
  };
  const auto lt = status("lt"), eq = status("eq");
  ASSERT_TRUE(lt.ok && eq.ok) << lt.error << eq.error;
  EXPECT_EQ(lt.raw_value.size(), ovix::kMaxAnswerBytes - 1);
  EXPECT_EQ(eq.raw_value.size(), ovix::kMaxAnswerBytes);
  EXPECT_EQ(eq.value["people"][0]["name"].get_ref<const std::string&>().size(), fits);
  EXPECT_EQ(
      status("gt").error,
      "This tree is too large to show in this window: 1 person takes 32.1 MB, and the window takes at most 32 MB.");
  const std::string refused = status("many").error;
  EXPECT_TRUE(refused.starts_with("This tree is too large to show in this window: 1,300,000 people take 35."))
      << refused;
  EXPECT_TRUE(refused.ends_with(" MB, and the window takes at most 32 MB.")) << refused;
}

TEST(ProjectStatus, ParallelReadsAndAFloodOfSwitchesCostAboutOneRead) {
  // A tree of 5.8 million minimal records (64 MB, 157 MB of answer) read by eight calls at once,
  // then sixteen switches between it and a small project, ending on the small one.
  ScratchDir vault;
  std::string records;
  for (int i = 0; i < 5800000; ++i) records += "0 @I@ INDI\n";
  vault.write("huge/gedcom/truth.ged", records);
  records = std::string();
  vault.write("small/gedcom/truth.ged", "0 @I1@ INDI\n1 NAME Maria /Rossi/\n");
  const json huge = {{"projectId", "huge"}, {"vaultRoot", vault.str()}};
  const json small = {{"projectId", "small"}, {"vaultRoot", vault.str()}};
  const std::string too_large = "This tree is too large to show in this window: 5,800,000 people take 156.7 MB";

  std::size_t one_read = 0;
  {
    InvokeClient driver;
    EXPECT_TRUE(driver.call("ovix_project_status", huge).error.starts_with(too_large));
    one_read = driver.peak_memory_bytes();
  }
  InvokeClient driver;
  std::vector<int> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(driver.send("ovix_project_status", huge));
  for (const int id : ids) EXPECT_TRUE(driver.wait(id).error.starts_with(too_large)) << driver.wait(id).error;
  EXPECT_LT(driver.peak_memory_bytes(), 2 * one_read);

  ids.clear();
  for (int i = 0; i < 8; ++i) {
    ids.push_back(driver.send("ovix_project_status", huge));
    ids.push_back(driver.send("ovix_project_status", small));
  }
  // Each call answers its own project, or that it was dropped; the last one is answered.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto answer = driver.wait(ids[i]);
    if (answer.ok) {
      EXPECT_EQ(answer.value["projectId"], i % 2 == 0 ? "huge" : "small");
    } else if (answer.error != ovix::services::kStatusReadDropped) {
      EXPECT_EQ(i % 2, 0u);
      EXPECT_TRUE(answer.error.starts_with(too_large)) << answer.error;
    }
  }
  const auto last = driver.wait(ids.back());
  ASSERT_TRUE(last.ok) << last.error;
  EXPECT_EQ(last.value["people"], json::array({{{"name", "Maria Rossi"}, {"xref", "@I1@"}}}));
  EXPECT_LT(driver.peak_memory_bytes(), 2 * one_read);
}

namespace {

// The line rules read the plain way: a text that is not UTF-8 has no people; otherwise the whole
// text split at LF, a CR before the LF dropped, Unicode white space trimmed at the end; the
// answer built as a JSON value and written by the JSON writer.
std::string reference_answer(std::string_view tree, const std::string& project, const std::string& vault) {
  if (!ovix::is_valid_utf8(tree)) tree = {};
  const auto trim_end = [](std::string_view line) {
    const std::string_view kept = ovix::trim_unicode(line);
    return kept.empty() ? std::string_view() : line.substr(0, kept.data() + kept.size() - line.data());
  };
  json people = json::array();
  std::optional<json> open;
  const auto close = [&] {
    if (open) people.push_back(*open);
    open.reset();
  };
  for (std::size_t pos = 0; pos < tree.size();) {
    std::size_t end = tree.find('\n', pos);
    if (end == std::string_view::npos) end = tree.size();
    std::string_view raw = tree.substr(pos, end - pos);
    pos = end + 1;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    const std::string_view line = trim_end(raw);
    if (line.size() >= 2 && line.starts_with("0 ")) {
      close();
      if (!line.starts_with("0 @")) continue;
      const std::string_view after = line.substr(3);
      const std::size_t at = after.find('@');
      if (at == std::string_view::npos || at == 0 || ovix::trim_unicode(after.substr(at + 1)) != "INDI") continue;
      open = json{{"name", nullptr}, {"xref", "@" + std::string(after.substr(0, at)) + "@"}};
    } else if (open && (*open)["name"].is_null() && line.starts_with("1 NAME ")) {
      std::string value(line.substr(7));
      std::erase(value, '/');
      if (const auto name = ovix::trim_unicode(value); !name.empty()) (*open)["name"] = std::string(name);
    }
  }
  close();
  return json{{"hasPeople", !people.empty()},
              {"hasTruth", true},
              {"indiCount", people.size()},
              {"pendingProposals", 0},
              {"people", people},
              {"projectId", project},
              {"vaultRoot", ovix::utf8_lossy(vault)}}
      .dump();
}

}  // namespace

TEST(ProjectStatus, TheAnswerIsByteForByteWhatThePlainReadingGives) {
  constexpr std::size_t kPiece = 1u << 20;  // the scanner reads the file in pieces of this size
  const std::string name_line = "1 NAME Maria /Rossi/\n";
  // Pads with a note line so that `at` (an offset in the file) falls `into` the line after it.
  const auto padded_to = [](std::size_t at, std::size_t into) {
    const std::string head = "0 @I1@ INDI\n";
    return head + "2 NOTE " + std::string(at - into - head.size() - 8, 'n') + "\n";
  };
  std::map<std::string, std::string> trees = {
      {"crlf", "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n0 @I2@ INDI \r\r\n1 NAME Ann\r\n"},
      {"no-final-newline", "0 @I1@ INDI\n1 NAME Last /One/"},
      {"final-cr", "0 @I1@ INDI\n1 NAME Last /One/\r"},
      {"final-open-person", "0 @I1@ INDI"},
      {"empty", ""},
      {"bom",
       "\xEF\xBB\xBF"
       "0 @I1@ INDI\n1 NAME Maria\n"},
      {"bad-utf8-name", "0 @I1@ INDI\n1 NAME Lucia \xFF /Es\xE2\x80pos\xC0\xAFito/ \xED\xA0\x80\n"},
      {"bad-utf8-xref",
       "0 @I\xFE"
       "1@ INDI\n1 NAME Maria\n0 @I2@ IN\xFF"
       "DI\n"},
      {"unicode-space",
       "0 @I1@ INDI\xE3\x80\x80\n1 NAME  \xC2\xA0Maria /Rossi/\xE2\x80\x83\n"
       "0 @I2@ \xC2\xA0INDI\xC2\x85\n1 NAME\xC2\xA0Not a name\n1 NAME Anna \xE2\x80\xA8\n"},
      {"ascii-space", "0 @I1@ INDI\v\f\t\n1 NAME \t Maria\v\n0  \n0 \t\n0 @I2@\tINDI\n"},
      {"json-escapes", "0 @I1@ INDI\n1 NAME Ma\"ria \\ Ro\tssi \x01\x1F\x7F /R\xC3\xA9/\n0 @I\"2\\@ INDI\n"},
      {"long-name", "0 @I1@ INDI\n1 NAME " + std::string(70000, 'x') + "\n1 NAME Second\n"},
      {"long-level-0-line", "0 @I1@ " + std::string(3 * kPiece, ' ') + "INDI\n1 NAME Maria\n"},
      {"long-line-before-name", "0 @I1@ INDI\n2 NOTE " + std::string(kPiece + 3, 'n') + "\n1 NAME Maria\n"},
      {"name-start-at-piece-end", padded_to(kPiece, 3) + name_line},
      {"level-0-start-at-piece-end", padded_to(kPiece, 1) + "0 @I2@ INDI\n1 NAME Anna\n"},
      {"not-utf8-late", padded_to(3 * kPiece, 0) + name_line + "\xE2\x82\n"},
      {"character-cut-by-the-end", "0 @I1@ INDI\n1 NAME Maria\n2 NOTE \xE2\x82"},
      {"character-across-pieces-invalid", padded_to(kPiece, 9) + "1 NAME M\xE0\x80\x80ria\n"},
      {"long-cut-in-character", "0 @I1@ INDI\n1 NAME " + std::string((64u << 10) - 8, 'x') + "\xC3\xA9 tail\n"},
      {"long-cr-at-cut", "0 @I1@ INDI\n1 NAME " + std::string((64u << 10) - 8, 'x') + "\r and more\n"},
      {"long-empty-name", "0 @I1@ INDI\n1 NAME " + std::string(70000, '/') + "\n1 NAME Second\n"},
      {"line-across-pieces", padded_to(kPiece, 5) + name_line},
      {"lf-last-in-piece", padded_to(kPiece, 0) + name_line},
      {"crlf-across-pieces", padded_to(kPiece, 0).substr(0, kPiece - 1) + "\r\n" + name_line},
      {"character-across-pieces", padded_to(kPiece, 9) + "1 NAME M\xC3\xA9ria\n"},
      {"long-line-across-pieces", "0 @I1@ INDI\n1 NAME " + std::string(kPiece + 10, 'y') + "\n0 @I2@ INDI\n"},
  };
  // And files put together from the pieces that the rules turn on, in random order.
  const std::vector<std::string> bits = {"0 ",   "0 @",  "@",    "I7", "INDI", " INDI", "1 NAME ",  "2 NAME ",
                                         "/",    " ",    "\t",   "\r", "\n",   "\r\n",  "\xC2\xA0", "\xE2\x80\x83",
                                         "\xFF", "\xC3", "\xA9", "\"", "\\",   "Maria", "x"};
  std::mt19937 random(20240611);
  for (int i = 0; i < 300; ++i) {
    std::string tree;
    for (std::size_t n = random() % 60; n > 0; --n) tree += bits[random() % bits.size()];
    trees.emplace("random-" + std::to_string(i), tree);
  }

  // Names are escaped eight bytes at a time: each byte that JSON escapes, and its neighbours
  // that it does not, at every offset of a name and of an xref.
  for (const std::string c : {"\"", "\\", "\x01", "\x1F", "\t", " ", "!", "#", "[", "]", "\x7F", "\xC3\xA9"}) {
    std::string tree;
    for (std::size_t at = 0; at < 20; ++at) {
      tree += "0 @I" + std::string(at, 'i') + c + "@ INDI\n1 NAME " + std::string(at, 'x') + c + "y /Z/\n";
    }
    trees.emplace("escapes-" + std::to_string(trees.size()), tree);
  }

  ScratchDir dir;
  const std::string vault = dir / "vault-\xE9";  // a folder name that is no UTF-8
  for (const auto& [project, tree] : trees) {
    std::filesystem::create_directories(vault + "/" + project + "/gedcom");
    std::ofstream(vault + "/" + project + "/gedcom/truth.ged", std::ios::binary) << tree;
  }
  for (const auto& [project, tree] : trees) {
    const auto answer = ovix::services::ovix_project_status(project, vault);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, reference_answer(tree, project, vault)) << project;
  }
}
