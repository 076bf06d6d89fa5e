// What the engine's standard output becomes, and the pipeline reads added from the vault.
#include <gtest/gtest.h>

#include "engine/output.hpp"
#include "engine_fixture.hpp"

using namespace ovix;
using namespace ovix::engine;
using ovix::test::ScratchDir;
using ovix::test::write_file;

namespace {

const std::string kSha1 = "1111111111111111111111111111111111111111111111111111111111111111";
const std::string kSha2 = "abcdefABCDEF0123456789abcdefABCDEF0123456789abcdefABCDEF01234567";

TEST(EngineOutput, StdoutBecomesOneJsonValue) {
  struct Case {
    std::string out;
    Json data;
  };
  const std::vector<Case> cases = {
      {"", Json::object()},
      {" \n\t\r\n \u3000", Json::object()},
      {"{\"b\":1,\"a\":[true,null]}\n", Json{{"a", {true, nullptr}}, {"b", 1}}},
      {"42", 42},
      {"null", nullptr},
      {"\"text\"", "text"},
      {"[1, 2]\n\n", Json{1, 2}},
      // A single line that names a path.
      {"/home/u/OvixVault/p/site\n", Json{{"path", "/home/u/OvixVault/p/site"}}},
      {"C:\\Users\\u\\site", Json{{"path", "C:\\Users\\u\\site"}}},
      {"z:/x", Json{{"path", "z:/x"}}},
      {"see OvixVault here", Json{{"path", "see OvixVault here"}}},
      // Several lines: the first one, trimmed, decides.
      {"  /v/p/out  \r\nbuilt 3 pages\n", Json{{"path", "/v/p/out"}, {"raw", "/v/p/out  \r\nbuilt 3 pages"}}},
      {"done\n/v/p/out", Json{{"raw", "done\n/v/p/out"}}},
      {"built at site/share/index", Json{{"path", "built at site/share/index"}, {"raw", "built at site/share/index"}}},
      {"out\\share\\x\nmore", Json{{"path", "out\\share\\x"}, {"raw", "out\\share\\x\nmore"}}},
      // Not paths: too short for a drive, a letter that is not ASCII, a broken JSON value.
      {"C:", Json{{"raw", "C:"}}},
      {"1:/x", Json{{"raw", "1:/x"}}},
      {"ovixvault", Json{{"raw", "ovixvault"}}},
      {"{\"a\":", Json{{"raw", "{\"a\":"}}},
      {"plain words", Json{{"raw", "plain words"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_engine_stdout(c.out), c.data) << c.out;
}

TEST(EngineOutput, TextOutputIsKeptAsText) {
  struct Case {
    std::string out;
    Json data;
  };
  const std::vector<Case> cases = {
      {" \n\t", Json::object()},
      {"42\n", Json{{"raw", "42"}}},
      {"C:\\x", Json{{"raw", "C:\\x"}}},
      {" a\nb \n", Json{{"raw", "a\nb"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_engine_text(c.out), c.data) << c.out;
}

class PipelineReads : public ::testing::Test {
 protected:
  OvixRequest request(Json args = Json::object()) {
    OvixRequest r;
    r.cmd = "pipeline.run";
    r.project_id = "rossi";
    r.args = std::move(args);
    return r;
  }
  void structure(const std::string& sha, const Json& value) {
    write_file(vault_ / ("rossi/processed/" + sha + "/structure.json"), value.dump());
  }
  Json enrich(const Json& data, const OvixRequest& r) { return enrich_pipeline_run(data, r, vault_.str()); }
  ScratchDir vault_;
};

TEST_F(PipelineReads, ItemsComeFromTheStructureFiles) {
  const Json entities = Json::array({{{"kind", "person"}, {"name", "Maria"}}});
  structure(kSha1, {{"entities", entities}, {"transcript_excerpt", "Nata a Lucca nel 1881"}, {"other", 1}});
  const Json data{{"status", "done"}, {"completed", {kSha1, kSha2}}};
  const Json result = enrich(data, request());
  EXPECT_EQ(result["status"], "done");
  ASSERT_EQ(result["reads"].size(), 2u);
  EXPECT_EQ(result["reads"][0], (Json{{"entities", entities},
                                      {"extract_status", "ok"},
                                      {"ocr_weak", false},
                                      {"source_sha256", kSha1},
                                      {"structure_status", "ok"},
                                      {"transcript_excerpt", "Nata a Lucca nel 1881"}}));
  EXPECT_EQ(result["reads"][1], (Json{{"entities", Json::array()},
                                      {"extract_status", "ok"},
                                      {"ocr_weak", true},
                                      {"source_sha256", kSha2},
                                      {"structure_status", "missing"},
                                      {"transcript_excerpt", ""}}));
}

TEST_F(PipelineReads, ShaSourcesInOrder) {
  struct Case {
    std::string label;
    Json data;
    Json args;
    std::vector<std::string> shas;
  };
  const std::string sha63 = kSha1.substr(1);
  const std::vector<Case> cases = {
      {"completed wins", {{"completed", {kSha1}}}, {{"shas", {kSha2}}}, {kSha1}},
      {"63 bytes in completed falls through", {{"completed", {sha63, 5}}}, {{"shas", {kSha2}}}, {kSha2}},
      {"args shas keep any length and duplicates",
       Json::object(),
       {{"shas", {"short", kSha2, kSha2, 3}}},
       {"short", kSha2, kSha2}},
      {"args shas are read back trimmed, as the engine got them",
       Json::object(),
       {{"shas", {" " + kSha2 + "\t"}}},
       {kSha2}},
      {"image stems",
       Json::object(),
       {{"images", {"/a/" + kSha1 + ".png", "/b/" + kSha2 + ".tar.gz", "/c/x.png", 7}}},
       {kSha1}},
      {"empty shas fall through to images",
       Json::object(),
       {{"shas", Json::array()}, {"images", {kSha2 + ".jpg"}}},
       {kSha2}},
  };
  for (const auto& c : cases) {
    const Json result = enrich(c.data, request(c.args));
    std::vector<std::string> got;
    for (const auto& item : result["reads"]) got.push_back(item["source_sha256"]);
    EXPECT_EQ(got, c.shas) << c.label;
  }
}

TEST_F(PipelineReads, OnlyRealHashesBecomePaths) {
  // A "sha" that climbs out of the vault folder must not be read, even when a file waits there.
  const std::string sha64 = "../../" + std::string(58, 'z');
  std::filesystem::create_directories(vault_ / "rossi/processed");
  write_file(vault_ / (std::string(58, 'z') + "/structure.json"), Json{{"transcript_excerpt", "elsewhere"}}.dump());
  const Json result = enrich({{"completed", {sha64}}}, request());
  ASSERT_EQ(result["reads"].size(), 1u);
  EXPECT_EQ(result["reads"][0]["source_sha256"], sha64);
  EXPECT_EQ(result["reads"][0]["structure_status"], "missing");
  EXPECT_EQ(result["reads"][0]["transcript_excerpt"], "");
}

TEST_F(PipelineReads, WorkingObjectFromRawText) {
  struct Case {
    std::string label;
    Json data;
    Json expected_without_reads;
  };
  const Json object{{"completed", {kSha1}}, {"job_id", "j1"}};
  const std::vector<Case> cases = {
      {"raw is the object", {{"raw", object.dump()}, {"path", "/x"}}, object},
      {"log line then object", {{"raw", "stage extract ok\n" + object.dump()}, {"other", 1}}, object},
      {"broken object first", {{"raw", "{broken " + object.dump()}}, {{"raw", "{broken " + object.dump()}}},
      {"raw not text", {{"raw", 5}, {"completed", {kSha1}}}, {{"raw", 5}, {"completed", {kSha1}}}},
  };
  for (const auto& c : cases) {
    Json result = enrich(c.data, request());
    const bool has_reads = result.contains("reads");
    result.erase("reads");
    EXPECT_EQ(result, c.expected_without_reads) << c.label;
    EXPECT_EQ(has_reads, c.expected_without_reads.contains("completed")) << c.label;
  }
}

TEST_F(PipelineReads, NoReadsAdded) {
  const Json existing{{"reads", {{{"kept", true}}}}, {"completed", {kSha1}}};
  EXPECT_EQ(enrich(existing, request()), existing);
  EXPECT_EQ(enrich(Json::array({kSha1}), request()), Json::array({kSha1}));
  EXPECT_EQ(enrich("text", request()), "text");

  OvixRequest project_in_args = request({{"projectId", "rossi"}, {"shas", {kSha1}}});
  project_in_args.project_id.reset();
  EXPECT_FALSE(enrich(Json::object(), project_in_args).contains("reads"));
  OvixRequest blank_project = request({{"shas", {kSha1}}});
  blank_project.project_id = " ";
  EXPECT_FALSE(enrich(Json::object(), blank_project).contains("reads"));

  // An empty "reads" list is replaced.
  const Json replaced = enrich({{"reads", Json::array()}, {"completed", {kSha1}}}, request());
  EXPECT_EQ(replaced["reads"].size(), 1u);
}

TEST_F(PipelineReads, ExcerptAndWeakTranscripts) {
  const std::string accented(600, 'x');
  std::string long_text;
  for (int i = 0; i < 600; ++i) long_text += "\u00e8";  // two bytes each
  struct Case {
    Json structure;
    std::string excerpt;
    bool weak;
  };
  const std::vector<Case> cases = {
      {{{"transcript_excerpt", long_text}}, long_text.substr(0, 1000), false},
      {{{"transcript_excerpt", "A SyNtHeTiC TeXt sample"}}, "A SyNtHeTiC TeXt sample", true},
      {{{"transcript_excerpt", accented.substr(0, 520) + "synthetic text"}}, accented.substr(0, 500), false},
      {{{"transcript_excerpt", "[DocPipe Placeholder] page"}}, "[DocPipe Placeholder] page", true},
      {{{"transcript_excerpt", "[mock HTR 2]"}}, "[mock HTR 2]", true},
      {{{"transcript_excerpt", "This is NOT a live OCR"}}, "This is NOT a live OCR", true},
      {{{"transcript_excerpt", " \n\t "}}, " \n\t ", true},
      {{{"transcript_excerpt", 12}, {"entities", "no list"}}, "", true},
  };
  for (const auto& c : cases) {
    structure(kSha1, c.structure);
    const Json item = enrich({{"completed", {kSha1}}}, request())["reads"][0];
    EXPECT_EQ(item["transcript_excerpt"], c.excerpt) << c.structure.dump();
    EXPECT_EQ(item["ocr_weak"], c.weak) << c.structure.dump();
    EXPECT_EQ(item["structure_status"], "ok");
    EXPECT_EQ(item["entities"], Json::array());
  }
  // A structure file that is no JSON: the file is there, its content is not usable.
  write_file(vault_ / ("rossi/processed/" + kSha1 + "/structure.json"), "not json");
  const Json item = enrich({{"completed", {kSha1}}}, request())["reads"][0];
  EXPECT_EQ(item["structure_status"], "ok");
  EXPECT_EQ(item["ocr_weak"], true);
}

TEST_F(PipelineReads, DefaultVaultFolderWhenTheEngineGotNone) {
  ScratchDir home;
  write_file(home / ("OvixVault/rossi/processed/" + kSha1 + "/structure.json"),
             Json{{"transcript_excerpt", "from the default vault"}}.dump());
  ovix::test::EnvOverride home_env("HOME", home.str());
  ovix::test::EnvOverride root_env("OVIX_VAULT_ROOT", std::nullopt);
  const Json result = enrich_pipeline_run({{"completed", {kSha1}}}, request(), std::nullopt);
  EXPECT_EQ(result["reads"][0]["transcript_excerpt"], "from the default vault");
}

}  // namespace
