// The engine request reader and the router: every allowed command, request JSON in, engine
// argument list (or code and message) out.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/engine_run.hpp"
#include "engine/request.hpp"
#include "engine/router.hpp"
#include "engine_fixture.hpp"

using namespace ovix;
using namespace ovix::engine;
using ovix::test::kSha;

namespace {

const std::string kShaUpper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// A request of project "rossi", as the page sends it.
Json req(std::string cmd, Json args = Json::object()) {
  return {{"cmd", std::move(cmd)}, {"projectId", "rossi"}, {"args", std::move(args)}};
}
// A request without a project id member.
Json bare(std::string cmd, Json args = Json::object()) { return {{"cmd", std::move(cmd)}, {"args", std::move(args)}}; }

struct Expect {
  std::vector<std::string> argv;  // on success
  std::string code;               // empty on success
  std::string message;
};
Expect argv(std::vector<std::string> elements) { return {std::move(elements), "", ""}; }
Expect refused(std::string message) { return {{}, "VALIDATION", std::move(message)}; }
Expect traversal(const std::string& path) { return {{}, "PATH_TRAVERSAL", "path traversal rejected: " + path}; }
Expect unknown(const std::string& cmd) { return {{}, "UNKNOWN_CMD", "unknown command (fail closed): " + cmd}; }

struct RouteCase {
  std::string label;
  Json request;
  Expect expect;
};

std::expected<RoutedRequest, RouteError> route_json(const Json& request) {
  auto read = read_ovix_request(request);
  if (!read) ADD_FAILURE() << "request not read: " << read.error() << " " << request.dump();
  return route_engine_request(*read);
}

void run_cases(const std::vector<RouteCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " " + c.request.dump());
    const auto routed = route_json(c.request);
    if (c.expect.code.empty()) {
      ASSERT_TRUE(routed.has_value()) << routed.error().message;
      EXPECT_EQ(routed->argv, c.expect.argv);
    } else {
      ASSERT_FALSE(routed.has_value()) << "argv: " << Json(routed->argv).dump();
      EXPECT_EQ(engine_error_text(routed.error().code), c.expect.code);
      EXPECT_EQ(routed.error().message, c.expect.message);
    }
  }
}

std::vector<RouteCase> frame_cases() {
  return {
      {"capital letter", bare("Truth.approve"), unknown("Truth.approve")},
      {"trailing blank", bare("truth.approve "), unknown("truth.approve ")},
      {"empty name", bare(""), unknown("")},
      {"name before vault root", {{"cmd", "project.remove"}, {"vaultRoot", "../x"}}, unknown("project.remove")},
      {"empty vault root", {{"cmd", "project.list"}, {"vaultRoot", ""}}, refused("empty path")},
      {"vault root NUL", {{"cmd", "project.list"}, {"vaultRoot", std::string("/v\0", 3)}}, refused("NUL in path")},
      {"vault root parent step", {{"cmd", "project.list"}, {"vaultRoot", "D:\\v\\..\\x"}}, traversal("D:\\v\\..\\x")},
      {"vault root kept as sent",
       {{"cmd", "project.list"}, {"vaultRoot", " D:\\Family Vault "}},
       argv({"--vault-root", " D:\\Family Vault ", "project", "list", "--json"})},
      {"vault root null", {{"cmd", "project.list"}, {"vaultRoot", nullptr}}, argv({"project", "list", "--json"})},
      {"vault root before words",
       {{"cmd", "truth.packets"}, {"projectId", "rossi"}, {"vaultRoot", "/home/u/OvixVault"}},
       argv({"--vault-root", "/home/u/OvixVault", "truth", "packets", "--project", "rossi", "--json"})},
      // The project id: the request member, else args "projectId", then "project".
      {"member wins", req("audit.verify", {{"projectId", "bianchi"}}), argv({"audit", "verify", "--project", "rossi"})},
      {"empty member",
       {{"cmd", "audit.verify"}, {"projectId", ""}, {"args", {{"projectId", "rossi"}}}},
       refused("invalid project_id length: ")},
      {"args project after a number", bare("audit.verify", {{"projectId", 42}, {"project", "my-family"}}),
       argv({"audit", "verify", "--project", "my-family"})},
      {"no project", bare("audit.verify"), refused("projectId required")},
      {"project charset", bare("audit.verify", {{"project", "a b"}}), refused("invalid project_id charset: a b")},
      {"unread keys never reach the engine",
       req("truth.packets", {{"confirmToken", "t"}, {"json", true}, {"extra", "--force"}}),
       argv({"truth", "packets", "--project", "rossi", "--json"})},
      // The code comes from the kind of refusal, never from words the user typed.
      {"words in a command name", bare("traversal"), unknown("traversal")},
      {"words in a project id", bare("audit.verify", {{"project", "traversal x"}}),
       refused("invalid project_id charset: traversal x")},
      {"words in a value", req("intake.add", {{"paths", {"a.png"}}, {"tier", "unknown command traversal"}}),
       refused("invalid tier: unknown command traversal")},
      {"NUL in an argument", req("truth.propose-person", {{"name", std::string("a\0b", 3)}}),
       refused("NUL in engine argument")},
  };
}

std::vector<RouteCase> core_cases() {
  const std::string name200(200, 'n');
  const std::string text50000(50000, 't');
  return {
      {"project.new", req("project.new"), argv({"project", "new", "rossi"})},
      {"project.new invalid", bare("project.new", {{"projectId", "-x"}}), refused("invalid project_id first char: -x")},
      {"project.list", bare("project.list"), argv({"project", "list", "--json"})},

      {"intake.add",
       req("intake.add", {{"paths", {"a.png", "b\\c d.pdf"}}, {"tier", "family_private"}, {"notes", "n\n2"}}),
       argv({"intake", "add", "--project", "rossi", "--tier", "family_private", "--notes", "n\n2", "a.png",
             "b\\c d.pdf"})},
      {"intake.add files", req("intake.add", {{"files", {"x.png"}}}),
       argv({"intake", "add", "--project", "rossi", "x.png"})},
      {"intake.add paths of wrong type", req("intake.add", {{"paths", 5}, {"files", {"x.png"}}}),
       refused("paths must be an array of strings")},
      {"intake.add no paths", req("intake.add"), refused("paths required")},
      {"intake.add empty", req("intake.add", {{"paths", Json::array()}}), refused("paths must be non-empty")},
      {"intake.add element", req("intake.add", {{"paths", {"a", 1}}}), refused("each path must be a string")},
      {"intake.add traversal", req("intake.add", {{"paths", {"a", "x/../b"}}}), traversal("x/../b")},
      {"intake.add option-like path", req("intake.add", {{"paths", {"-rf"}}}),
       refused("path must not begin with a dash")},
      {"intake.add tier after paths", req("intake.add", {{"paths", {"a"}}, {"tier", "secret"}}),
       refused("invalid tier: secret")},
      {"intake.add paths before tier", req("intake.add", {{"paths", {"../a"}}, {"tier", "secret"}}), traversal("../a")},
      {"intake.add project first", bare("intake.add", {{"paths", 5}}), refused("projectId required")},
      {"intake.list", req("intake.list"), argv({"intake", "list", "--project", "rossi"})},

      {"intake.read latest", req("intake.read", {{"latestText", false}, {"latest_text", true}, {"sha256", "x"}}),
       argv({"intake", "read", "--project", "rossi", "--latest-text"})},
      {"intake.read normalised", req("intake.read", {{"sha256", " " + kShaUpper + "\n"}}),
       argv({"intake", "read", "--project", "rossi", "--sha256", kSha})},
      {"intake.read short", req("intake.read", {{"sha256", kSha.substr(1)}}), refused("sha256 must be 64 hex chars")},
      {"intake.read neither", req("intake.read", {{"latestText", "true"}}),
       refused("intake.read requires latestText or sha256")},

      {"truth.import", req("truth.import", {{"gedPath", "tree.ged"}}),
       argv({"truth", "import", "--project", "rossi", "tree.ged"})},
      {"truth.import alias", req("truth.import", {{"gedPath", 1}, {"ged", "t.ged"}}),
       argv({"truth", "import", "--project", "rossi", "t.ged"})},
      {"truth.import missing", req("truth.import"), refused("gedPath required")},
      {"truth.import traversal", req("truth.import", {{"gedPath", "..\\t.ged"}}), traversal("..\\t.ged")},
      {"truth.import option-like", req("truth.import", {{"gedPath", "--help"}}),
       refused("gedPath must not begin with a dash")},

      {"truth.propose", req("truth.propose", {{"packet_id", "pk_1-A"}}),
       argv({"truth", "propose", "--project", "rossi", "pk_1-A"})},
      {"truth.propose missing", req("truth.propose"), refused("packetId required")},
      {"truth.propose empty", req("truth.propose", {{"packetId", ""}}), refused("packetId required")},
      {"truth.propose dots", req("truth.propose", {{"packetId", "a..b"}}), refused("invalid packetId")},
      {"truth.propose backslash", req("truth.propose", {{"packetId", "a\\b"}}), refused("invalid packetId")},
      {"truth.propose charset", req("truth.propose", {{"packetId", "a.b"}}), refused("invalid packetId charset")},
      {"truth.propose option-like", req("truth.propose", {{"packetId", "-h"}}),
       refused("packetId must not begin with a dash")},

      {"truth.propose-candidate",
       req("truth.propose-candidate", {{"sourceSha", kShaUpper + " "}, {"candidate_id", "c-1"}, {"fact", "birth"}}),
       argv({"truth", "propose-candidate", "--project", "rossi", "--sha", kShaUpper, "--candidate-id", "c-1", "--fact",
             "birth"})},
      {"truth.propose-candidate no sha", req("truth.propose-candidate", {{"candidateId", "c"}}),
       refused("sha required")},
      {"truth.propose-candidate sha length", req("truth.propose-candidate", {{"sha", "abc"}}),
       refused("sha must be 64 hex characters")},
      {"truth.propose-candidate sha hex", req("truth.propose-candidate", {{"sha", std::string(64, 'g')}}),
       refused("sha must be hex")},
      {"truth.propose-candidate no candidate", req("truth.propose-candidate", {{"sha", kSha}}),
       refused("candidateId required")},
      {"truth.propose-candidate fact",
       req("truth.propose-candidate", {{"sha", kSha}, {"candidateId", "c"}, {"fact", "a b"}}),
       refused("invalid fact charset")},

      {"truth.propose-person",
       req("truth.propose-person", {{"name", " Giuseppe Rossi "},
                                    {"place", "Napoli"},
                                    {"birth_year", "1890"},
                                    {"notes", "from the parish"},
                                    {"force", true}}),
       argv({"truth", "propose-person", "--project", "rossi", "--name", " Giuseppe Rossi ", "--place", "Napoli",
             "--birth-year", "1890", "--notes", "from the parish", "--force", "--json"})},
      {"truth.propose-person longest name, numeric year",
       req("truth.propose-person", {{"name", name200}, {"birthYear", 1890}}),
       argv({"truth", "propose-person", "--project", "rossi", "--name", name200, "--json"})},
      {"truth.propose-person name number", req("truth.propose-person", {{"name", 5}}), refused("name required")},
      {"truth.propose-person name long", req("truth.propose-person", {{"name", name200 + "n"}}),
       refused("invalid name")},
      {"truth.propose-person name blank", req("truth.propose-person", {{"name", "\t\xE3\x80\x80 "}}),
       refused("invalid name")},
      {"truth.propose-person place", req("truth.propose-person", {{"name", "a"}, {"place", name200 + "p"}}),
       refused("invalid place")},
      {"truth.propose-person year", req("truth.propose-person", {{"name", "a"}, {"birthYear", "18a0"}}),
       refused("birthYear must be a 4-digit year")},
      {"truth.propose-person notes", req("truth.propose-person", {{"name", "a"}, {"notes", std::string(2001, 'x')}}),
       refused("notes too long")},

      {"truth.packets", req("truth.packets"), argv({"truth", "packets", "--project", "rossi", "--json"})},
      {"truth.packet", req("truth.packet", {{"packetId", "pk"}}),
       argv({"truth", "packet", "--project", "rossi", "pk", "--json"})},
      {"truth.packet missing", req("truth.packet"), refused("packetId required")},
      {"truth.review all", req("truth.review", {{"all", true}}),
       argv({"truth", "review", "--project", "rossi", "--all", "--json"})},
      {"truth.review all as text", req("truth.review", {{"all", "true"}}),
       argv({"truth", "review", "--project", "rossi", "--json"})},

      {"truth.approve",
       req("truth.approve", {{"proposalId", "p.1"}, {"approvedBy", " human\n"}, {"confirmToken", "t"}}),
       argv({"truth", "approve", "--project", "rossi", "p.1", "--approved-by", "human"})},
      {"truth.approve alias", req("truth.approve", {{"proposal_id", "p1"}}),
       argv({"truth", "approve", "--project", "rossi", "p1"})},
      {"truth.approve missing", req("truth.approve"), refused("proposalId required")},
      {"truth.approve slash", req("truth.approve", {{"proposalId", "a/b"}}), refused("invalid proposalId")},
      {"truth.approve dots", req("truth.approve", {{"proposalId", "a..b"}}), refused("invalid proposalId")},
      {"truth.approve option-like", req("truth.approve", {{"proposalId", "--all"}}),
       refused("proposalId must not begin with a dash")},
      {"truth.approve blank approver", req("truth.approve", {{"proposalId", "p"}, {"approvedBy", "  "}}),
       refused("invalid approvedBy")},
      {"truth.approve long approver", req("truth.approve", {{"proposalId", "p"}, {"approvedBy", std::string(65, 'h')}}),
       refused("invalid approvedBy")},
      {"truth.approve tab", req("truth.approve", {{"proposalId", "p"}, {"approvedBy", "a\tb"}}),
       refused("invalid approvedBy")},
      {"truth.approve C1 control",
       req("truth.approve", {{"proposalId", "p"},
                             {"approvedBy",
                              "a\xC2\x80"
                              "b"}}),
       refused("invalid approvedBy")},
      {"truth.reject", req("truth.reject", {{"proposalId", "p1"}, {"approvedBy", "human"}}),
       argv({"truth", "reject", "--project", "rossi", "p1"})},
      {"truth.reject backslash", req("truth.reject", {{"proposalId", "a\\b"}}), refused("invalid proposalId")},
      {"truth.audit-exhibits", req("truth.audit-exhibits"),
       argv({"truth", "audit-exhibits", "--project", "rossi", "--json"})},

      {"find.plan", req("find.plan"), argv({"find", "plan", "--project", "rossi", "--json"})},
      {"find.open", bare("find.open", {{"url", "https://antenati.example/a?b"}}),
       argv({"find", "open", "--url", "https://antenati.example/a?b"})},
      {"find.open capitals", bare("find.open", {{"url", "HTTPS://x.example"}}),
       refused("find.open requires https:// URL")},
      {"find.open http", bare("find.open", {{"url", "http://x.example"}}), refused("find.open requires https:// URL")},
      {"find.open missing", bare("find.open"), refused("url required")},
      {"find.checklist", req("find.checklist"), argv({"extract", "find-checklist", "--project", "rossi", "--json"})},
      {"playbook.plan", req("playbook.plan", {{"portals", "fs,antenati"}}),
       argv({"playbook", "plan", "--project", "rossi", "--json", "--portals", "fs,antenati"})},
      {"playbook.plan plain", req("playbook.plan"), argv({"playbook", "plan", "--project", "rossi", "--json"})},
      {"playbook.run default", req("playbook.run"),
       argv({"playbook", "run", "--project", "rossi", "--portals", "cassette"})},
      {"playbook.run", req("playbook.run", {{"portals", "live"}, {"only", "fs"}}),
       argv({"playbook", "run", "--project", "rossi", "--portals", "live", "--only", "fs"})},

      {"tint.annotate", bare("tint.annotate", {{"text", "Nato a\nNapoli"}}),
       argv({"tint", "annotate", "--mode", "mock", "--json", "Nato a\nNapoli"})},
      {"tint.annotate longest text", bare("tint.annotate", {{"mode", "live"}, {"text", text50000}}),
       argv({"tint", "annotate", "--mode", "live", "--json", text50000})},
      {"tint.annotate file wins", bare("tint.annotate", {{"file", "note.txt"}, {"text", "x"}}),
       argv({"tint", "annotate", "--mode", "mock", "--json", "--file", "note.txt"})},
      {"tint.annotate mode first", bare("tint.annotate", {{"mode", "MOCK"}, {"file", "../x"}}),
       refused("mode must be mock or live")},
      {"tint.annotate file traversal", bare("tint.annotate", {{"file", "../x"}}), traversal("../x")},
      {"tint.annotate nothing", bare("tint.annotate"), refused("text or file required")},
      {"tint.annotate text long", bare("tint.annotate", {{"text", text50000 + "t"}}),
       refused("text too long (max 50000 chars)")},
      {"tint.annotate option-like", bare("tint.annotate", {{"text", "-x"}}),
       refused("text must not begin with a dash")},

      {"ai.pack out", req("ai.pack", {{"out", "packs/a.zip"}}),
       argv({"ai", "pack", "--project", "rossi", "--out", "packs/a.zip"})},
      {"ai.pack stdout", req("ai.pack"), argv({"ai", "pack", "--project", "rossi", "--stdout"})},
      {"ai.pack traversal", req("ai.pack", {{"outPath", "a/.."}}), traversal("a/..")},
      {"support.pack", bare("support.pack", {{"via", std::string(200, 'v')}, {"engineOk", true}, {"note", "n"}}),
       argv({"support", "pack", "--via", std::string(200, 'v'), "--engine-ok", "--note", "n"})},
      {"support.pack engine not ok", bare("support.pack", {{"engineOk", false}}),
       argv({"support", "pack", "--no-engine-ok"})},
      {"support.pack engineOk text", bare("support.pack", {{"engineOk", "false"}}), argv({"support", "pack"})},
      {"support.pack via", bare("support.pack", {{"via", std::string(201, 'v')}}), refused("via too long")},
      {"support.pack note", bare("support.pack", {{"note", std::string(2001, 'n')}}),
       refused("note too long (max 2000 chars)")},

      {"vault.view", req("vault.view", {{"tier", "anything"}}),
       argv({"vault", "view", "--project", "rossi", "--tier", "anything"})},
      {"vault.secret.registry", req("vault.secret.registry"),
       argv({"vault", "secret", "registry", "list", "--project", "rossi"})},
      {"vault.secret.add person", req("vault.secret.add", {{"kind", "k"}, {"value", "v"}, {"passphrase", "p"}}),
       refused("person required")},
      {"vault.secret.add kind", req("vault.secret.add", {{"person", "I1"}, {"value", "v"}}), refused("kind required")},
      {"vault.secret.add value", req("vault.secret.add", {{"person", "I1"}, {"kind", "k"}, {"value", 5}}),
       refused("value required")},
      {"vault.secret.add passphrase last",
       req("vault.secret.add", {{"person", "I1"}, {"kind", "k"}, {"value", "v"}, {"passphrase", 5}}),
       refused("passphrase required in args (sent via stdin, never argv)")},
      {"vault.secret.reveal", req("vault.secret.reveal", {{"secret_id", "s1"}, {"passphrase", "pw"}}),
       argv({"vault", "secret", "reveal", "--project", "rossi", "s1"})},
      {"vault.secret.reveal missing", req("vault.secret.reveal", {{"passphrase", "pw"}}), refused("secretId required")},
      {"vault.secret.reveal slash", req("vault.secret.reveal", {{"secretId", "../s"}, {"passphrase", "pw"}}),
       refused("invalid secretId")},
      {"vault.secret.reveal option-like", req("vault.secret.reveal", {{"secretId", "-s"}, {"passphrase", "pw"}}),
       refused("secretId must not begin with a dash")},
      {"vault.secret.reveal no passphrase", req("vault.secret.reveal", {{"secretId", "s1"}}),
       refused("passphrase required in args (sent via stdin, never argv)")},
      {"audit.verify", req("audit.verify"), argv({"audit", "verify", "--project", "rossi"})},

      {"wire.demo", req("wire.demo", {{"reset", true}}),
       argv({"wire", "demo", "--project", "rossi", "--json", "--reset"})},
      {"wire.demo invalid project",
       {{"cmd", "wire.demo"}, {"projectId", "Rossi family"}},
       argv({"wire", "demo", "--project", "tarvo-ui", "--json"})},
      {"wire.demo no project", bare("wire.demo"), argv({"wire", "demo", "--project", "tarvo-ui", "--json"})},
  };
}

std::vector<RouteCase> share_cases() {
  const std::string sha2 = std::string(64, 'F');
  return {
      {"share.build default", req("share.build"), argv({"share", "build", "--project", "rossi", "--mode", "family"})},
      {"share.build public", req("share.build", {{"mode", "public"}}),
       argv({"share", "build", "--project", "rossi", "--mode", "public"})},
      {"share.build capital", req("share.build", {{"mode", "Public"}}), refused("invalid share mode: Public")},
      {"share.deploy plain", req("share.deploy"), argv({"share", "deploy", "--project", "rossi"})},
      {"share.deploy every option",
       req("share.deploy", {{"allowUngated", true},
                            {"noRebuild", true},
                            {"json", true},
                            {"dryRun", true},
                            {"mode", "public"},
                            {"pagesProject", "rossi-site"}}),
       argv({"share", "deploy", "--project", "rossi", "--pages-project", "rossi-site", "--mode", "public", "--dry-run",
             "--json", "--no-rebuild", "--allow-ungated"})},
      {"share.deploy mode", req("share.deploy", {{"mode", "private"}}), refused("invalid share mode: private")},

      {"share.accessPlan every option",
       req("share.accessPlan", {{"pagesProject", "site"},
                                {"email", "a@x.example"},
                                {"emails", {"b@x.example", 3, "c@x.example"}},
                                {"emailsFile", "list.txt"},
                                {"apply", true},
                                {"dryRun", true}}),
       argv({"share", "access-plan", "--pages-project", "site", "--project", "rossi", "--email", "a@x.example",
             "--email", "b@x.example", "--email", "c@x.example", "--emails-file", "list.txt", "--apply", "--dry-run"})},
      {"share.accessPlan without project", bare("share.accessPlan", {{"pagesProject", "site"}, {"emails", "a@x"}}),
       argv({"share", "access-plan", "--pages-project", "site"})},
      {"share.accessPlan invalid project", bare("share.accessPlan", {{"pagesProject", "site"}, {"project", "Rossi"}}),
       refused("invalid project_id first char: Rossi")},
      {"share.accessPlan emails file", req("share.accessPlan", {{"pagesProject", "site"}, {"emailsFile", "../l"}}),
       traversal("../l")},
      {"share.accessPlan pages first",
       {{"cmd", "share.accessPlan"}, {"projectId", "Bad"}},
       refused("pagesProject required")},
      {"share.accessStatus", req("share.accessStatus", {{"pagesProject", "site"}}),
       argv({"share", "access-status", "--pages-project", "site", "--json", "--project", "rossi"})},
      {"share.accessStatus without project", bare("share.accessStatus", {{"pagesProject", "site"}}),
       argv({"share", "access-status", "--pages-project", "site", "--json"})},
      {"share.accessStatus empty project",
       {{"cmd", "share.accessStatus"}, {"projectId", ""}, {"args", {{"pagesProject", "s"}}}},
       refused("invalid project_id length: ")},
      {"share.accessStatus missing", bare("share.accessStatus"), refused("pagesProject required")},
      // A site name or an address that would read as an engine option.
      {"share.deploy dashed site", req("share.deploy", {{"pagesProject", "--allow-ungated"}}),
       refused("pagesProject must not begin with a dash")},
      {"share.accessPlan dashed site", req("share.accessPlan", {{"pagesProject", "-x"}}),
       refused("pagesProject must not begin with a dash")},
      {"share.accessStatus dashed site", req("share.accessStatus", {{"pagesProject", "-x"}}),
       refused("pagesProject must not begin with a dash")},
      {"share.accessPlan dashed email", req("share.accessPlan", {{"pagesProject", "site"}, {"email", "--apply"}}),
       refused("email must not begin with a dash")},
      {"share.accessPlan dashed list email",
       req("share.accessPlan", {{"pagesProject", "site"}, {"emails", {"a@x", "-b@x"}}}),
       refused("email must not begin with a dash")},
      {"share.cfCheck", bare("share.cfCheck"), argv({"share", "cf-check", "--json"})},

      {"citizenship.checklist",
       req("citizenship.checklist", {{"flagFrCnf", true},
                                     {"flagMinorIssue", "true"},
                                     {"flagNatBeforeBirth", true},
                                     {"authRegime", "hague_apostille"},
                                     {"authCountry", "br"},
                                     {"fromFind", true},
                                     {"pathway", "JS_ADMIN_COMUNE"}}),
       argv({"citizenship", "checklist", "--project", "rossi", "--json", "--pathway", "JS_ADMIN_COMUNE", "--from-find",
             "--auth-country", "BR", "--auth-regime", "hague_apostille", "--flag-nat-before-birth", "--flag-fr-cnf"})},
      {"citizenship.checklist pathway", req("citizenship.checklist", {{"pathway", "js_admin_comune"}}),
       refused("invalid citizenship pathway: js_admin_comune")},
      {"citizenship.checklist country length", req("citizenship.checklist", {{"authCountry", "bra"}}),
       refused("invalid authCountry (ISO-2 expected): bra")},
      {"citizenship.checklist country accent", req("citizenship.checklist", {{"authCountry", "\xC3\xA9"}}),
       refused("invalid authCountry (ISO-2 expected): \xC3\xA9")},
      {"citizenship.checklist regime", req("citizenship.checklist", {{"authRegime", "apostille"}}),
       refused("invalid authRegime: apostille")},
      {"citizenship.pathways", bare("citizenship.pathways"), argv({"citizenship", "pathways", "--json"})},
      {"citizenship.auth_regimes", bare("citizenship.auth_regimes"), argv({"citizenship", "auth-regimes", "--json"})},
      {"citizenship.status without doc", req("citizenship.status", {{"status", "bogus"}, {"note", "n"}}),
       argv({"citizenship", "status", "--project", "rossi", "--json"})},
      {"citizenship.status", req("citizenship.status", {{"docId", "birth-1"}, {"status", "na"}, {"note", "ok"}}),
       argv({"citizenship", "status", "--project", "rossi", "--json", "--doc", "birth-1", "--set", "na", "--note",
             "ok"})},
      {"citizenship.status no status", req("citizenship.status", {{"docId", "d"}}),
       refused("status required when docId is set")},
      {"citizenship.status bad status", req("citizenship.status", {{"docId", "d"}, {"status", "Filed"}}),
       refused("invalid citizenship status: Filed")},

      {"portal.run",
       req("portal.run", {{"portal", "antenati"}, {"task", "t.json"}, {"imageUrl", "http://127.0.0.1:8080/x.jpg"}}),
       argv({"portal", "antenati", "run", "--project", "rossi", "--mode", "cassette", "--json", "--task", "t.json",
             "--image-url", "http://127.0.0.1:8080/x.jpg"})},
      {"portal.run live fs",
       req("portal.run", {{"portal", "fs"}, {"mode", "live"}, {"task", "t"}, {"image_url", "https://img.example/a"}}),
       argv({"portal", "fs", "run", "--project", "rossi", "--mode", "live", "--json", "--task", "t", "--image-url",
             "https://img.example/a"})},
      {"portal.run no portal", req("portal.run"), refused("portal required (fs|antenati|ancestry)")},
      {"portal.run portal", req("portal.run", {{"portal", "FS"}}), refused("invalid portal: FS")},
      {"portal.run mode", req("portal.run", {{"portal", "fs"}, {"mode", "mock"}}),
       refused("invalid portal mode: mock")},
      {"portal.run ancestry live", req("portal.run", {{"portal", "ancestry"}, {"mode", "live"}}),
       refused("live mode not available for portal=ancestry")},
      {"portal.run fs task", req("portal.run", {{"portal", "fs"}}), refused("task required for portal fs")},
      {"portal.run task traversal", req("portal.run", {{"portal", "fs"}, {"task", "a/../../t"}}),
       traversal("a/../../t")},

      {"htr.submit", req("htr.submit", {{"image", "scan.png"}, {"person", "I1"}}),
       argv({"htr", "submit", "--project", "rossi", "--image", "scan.png", "--json", "--person", "I1"})},
      {"htr.submit missing", req("htr.submit"), refused("image required")},
      {"htr.submit traversal", req("htr.submit", {{"image", ".."}}), traversal("..")},
      {"kg.provisional second alias", req("kg.provisional", {{"packet", "pk"}}),
       argv({"kg", "provisional", "--project", "rossi", "--packet", "pk", "--json"})},
      {"kg.provisional report", req("kg.provisional", {{"packetId", "pk"}, {"packet", "other"}, {"report_id", "r1"}}),
       argv({"kg", "provisional", "--project", "rossi", "--packet", "pk", "--json", "--report-id", "r1"})},
      {"kg.provisional missing", req("kg.provisional"), refused("packetId required")},
      {"kg.provisional report invalid", req("kg.provisional", {{"packetId", "pk"}, {"reportId", "r/1"}}),
       refused("invalid reportId")},

      {"pipeline.run every option",
       req("pipeline.run", {{"images", {"a.png", "b c.png"}},
                            {"fromIntake", true},
                            {"shas", {kSha, " " + sha2 + "\t"}},
                            {"sha", "ignored"},
                            {"stages", "extract,index"},
                            {"job_id", "j1"},
                            {"with_match", true}}),
       argv({"pipeline", "run", "--project", "rossi", "--image", "a.png", "--image", "b c.png", "--from-intake",
             "--sha", kSha, "--sha", sha2, "--stages", "extract,index", "--job-id", "j1", "--with-match", "--json"})},
      {"pipeline.run sha alone", req("pipeline.run", {{"sourceSha", kShaUpper}}),
       argv({"pipeline", "run", "--project", "rossi", "--sha", kShaUpper, "--json"})},
      {"pipeline.run empty shas hide sha",
       req("pipeline.run", {{"shas", Json::array()}, {"sha", kSha}, {"images", Json::array()}}),
       argv({"pipeline", "run", "--project", "rossi", "--json"})},
      {"pipeline.run images null", req("pipeline.run", {{"images", nullptr}}),
       refused("images must be an array of paths")},
      {"pipeline.run image type", req("pipeline.run", {{"images", {1}}}), refused("each image path must be a string")},
      {"pipeline.run image traversal", req("pipeline.run", {{"images", {"../a"}}}), traversal("../a")},
      {"pipeline.run shas type", req("pipeline.run", {{"shas", kSha}}), refused("shas must be an array of sha256 hex")},
      {"pipeline.run sha element", req("pipeline.run", {{"shas", {kSha, 1}}}), refused("each sha must be a string")},
      {"pipeline.run sha short", req("pipeline.run", {{"shas", {"abc"}}}), refused("sha must be 64 hex characters")},
      {"pipeline.run job", req("pipeline.run", {{"jobId", "j/1"}}), refused("invalid jobId")},
      {"pipeline.status", req("pipeline.status"), argv({"pipeline", "status", "--project", "rossi", "--json"})},
      {"pipeline.status job", req("pipeline.status", {{"job_id", "j1"}}),
       argv({"pipeline", "status", "--project", "rossi", "--job-id", "j1", "--json"})},
      {"pipeline.retry", req("pipeline.retry", {{"jobId", "j1"}, {"stage", "index"}}),
       argv({"pipeline", "retry", "--project", "rossi", "--job-id", "j1", "--stage", "index", "--json"})},
      {"pipeline.retry missing", req("pipeline.retry"), refused("jobId required")},
      {"pipeline.retry job charset", req("pipeline.retry", {{"jobId", "j 1"}}), refused("invalid jobId charset")},
      {"pipeline.retry stage", req("pipeline.retry", {{"jobId", "j1"}, {"stage", "Index"}}),
       refused("invalid pipeline stage: Index (expected extract|structure|index)")},
      {"pipeline.match", req("pipeline.match", {{"sha", kSha + "\n"}}),
       argv({"pipeline", "match", "--project", "rossi", "--sha", kSha, "--json"})},
      {"pipeline.match missing", req("pipeline.match"), refused("sha required")},
  };
}

struct SecretCase {
  std::string label;
  Json request;
  std::vector<std::string> argv;
  std::optional<std::string> passphrase;
  std::optional<std::string> secret_value;
  std::vector<std::string> redaction_extras;
};

std::vector<SecretCase> secret_cases() {
  return {
      {"passphrase on any command",
       req("truth.packets", {{"passphrase", "pw"}}),
       {"truth", "packets", "--project", "rossi", "--json"},
       "pw",
       std::nullopt,
       {"<passphrase>"}},
      {"passphrase of another type",
       req("truth.packets", {{"passphrase", 5}}),
       {"truth", "packets", "--project", "rossi", "--json"},
       std::nullopt,
       std::nullopt,
       {}},
      {"secret added",
       req("vault.secret.add",
           {{"person", "I1"}, {"kind", "codice_fiscale"}, {"value", "RSSGPP90A01F839X"}, {"passphrase", "pw"}}),
       {"vault", "secret", "add", "--project", "rossi", "--person", "I1", "--kind", "codice_fiscale"},
       "pw",
       "RSSGPP90A01F839X",
       {"<passphrase>", "RSSGPP90A01F839X"}},
      {"empty passphrase",
       req("share.build", {{"passphrase", ""}}),
       {"share", "build", "--project", "rossi", "--mode", "family"},
       "",
       std::nullopt,
       {"<passphrase>"}},
  };
}

}  // namespace

TEST(Router, Frame) { run_cases(frame_cases()); }
TEST(Router, ProjectIntakeTruthFindVaultMappings) { run_cases(core_cases()); }
TEST(Router, ShareCitizenshipPortalPipelineMappings) { run_cases(share_cases()); }

TEST(Router, AllowListHasExactlyTheMappedCommands) {
  const auto allowed = engine_command_allow_list();
  ASSERT_EQ(allowed.size(), 45u);
  EXPECT_EQ(std::set<std::string_view>(allowed.begin(), allowed.end()).size(), 45u);
  EXPECT_EQ(allowed.front(), "project.new");
  EXPECT_EQ(allowed.back(), "wire.demo");
  // Every allowed command has at least one successful case in the tables above.
  std::set<std::string> routed;
  for (const auto& table : {frame_cases(), core_cases(), share_cases()}) {
    for (const auto& c : table) {
      if (c.expect.code.empty()) routed.insert(c.request["cmd"].get<std::string>());
    }
  }
  for (const auto& c : secret_cases()) routed.insert(c.request["cmd"].get<std::string>());
  for (std::string_view name : allowed) EXPECT_TRUE(routed.contains(std::string(name))) << name;
  EXPECT_EQ(routed.size(), 45u);
}

TEST(Router, OnlyTheIntakeNamesFilesForTheRunToCheck) {
  // The files handed to the intake are checked on the machine before the engine starts; every
  // other routed request names none.
  for (const auto& table : {frame_cases(), core_cases(), share_cases()}) {
    for (const auto& c : table) {
      if (!c.expect.code.empty()) continue;
      SCOPED_TRACE(c.label);
      const auto routed = route_json(c.request);
      ASSERT_TRUE(routed.has_value()) << routed.error().message;
      std::vector<std::string> named;
      if (c.request["cmd"] == "intake.add") {
        const Json& args = c.request["args"];
        named = (args.contains("paths") ? args["paths"] : args["files"]).get<std::vector<std::string>>();
        ASSERT_FALSE(named.empty());
      }
      std::vector<std::string> marked;
      for (const std::size_t at : routed->input_file_args) marked.push_back(routed->argv.at(at));
      EXPECT_EQ(marked, named);
    }
  }
}

TEST(Router, ImageAddressOfPortalRun) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"https://img.example/a.jpg", true},
      {"https://user:pw@img.example:8443/a", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://127.0.0.1/x", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.0.0.1:@elsewhere.example/x", false},
      {"http://127.0.0.1:80@elsewhere.example/x", false},
      {"http://user@127.0.0.1/x", false},
      {"http://127.0.0.1\\@elsewhere.example/x", false},
      {"http://127.0.0.10/x", false},
      {"http://127.0.0.1.elsewhere.example/x", false},
      {"http://127.0.0.1", false},
      {"http://127.0.0.1?x", false},
      {"http://127.0.0.1:99999/x", false},
      {"http://127.0.0.1:8o/x", false},
      {"http://localhost/x", false},
      {"http://img.example/a", false},
      {"HTTPS://img.example/a", false},
      {"https://", false},
      {"https:///a", false},
      {"https://img example/a", false},
      {"ftp://img.example/a", false},
      {"img.example/a", false},
  };
  for (const auto& c : cases) {
    const auto routed = route_json(req("portal.run", {{"portal", "antenati"}, {"imageUrl", c.url}}));
    if (c.allowed) {
      EXPECT_TRUE(routed.has_value()) << c.url;
    } else {
      ASSERT_FALSE(routed.has_value()) << c.url;
      EXPECT_EQ(routed.error().message, "imageUrl must be https:// (or http://127.0.0.1 for tests)") << c.url;
    }
  }
}

TEST(Router, PassphraseAndSecretValueStayOffTheCommandLine) {
  for (const auto& c : secret_cases()) {
    SCOPED_TRACE(c.label);
    const auto routed = route_json(c.request);
    ASSERT_TRUE(routed.has_value()) << routed.error().message;
    EXPECT_EQ(routed->argv, c.argv);
    EXPECT_EQ(routed->passphrase, c.passphrase);
    EXPECT_EQ(routed->secret_value, c.secret_value);
    EXPECT_EQ(routed->redaction_extras, c.redaction_extras);
  }

  // Each value goes to the engine as one line: nothing that a line-splitting reader takes for a
  // line end passes. A value equal to an argument would stand in the engine's command line,
  // and the option words that would read one from the command line never pass.
  std::vector<RouteCase> refusals = {
      {"passphrase NUL", req("truth.packets", {{"passphrase", std::string("a\0", 2)}}),
       refused("passphrase must not contain a line break or NUL")},
      {"secret line feed",
       req("vault.secret.add", {{"person", "I1"}, {"kind", "k"}, {"value", "v\n"}, {"passphrase", "p"}}),
       refused("secret value must not contain a line break or NUL")},
      {"secret next line",
       req("vault.secret.add", {{"person", "I1"}, {"kind", "k"}, {"value", "v\u0085w"}, {"passphrase", "p"}}),
       refused("secret value must not contain a line break or NUL")},
      {"passphrase equal to the project", req("share.build", {{"passphrase", "rossi"}}),
       refused("internal error: passphrase leaked into argv")},
      {"passphrase equal to the share mode written by default", req("share.build", {{"passphrase", "family"}}),
       refused("internal error: passphrase leaked into argv")},
      {"empty passphrase and an empty argument",
       req("vault.secret.add", {{"person", ""}, {"kind", "k"}, {"value", "v"}, {"passphrase", ""}}),
       refused("internal error: passphrase leaked into argv")},
      {"secret value equal to the person",
       req("vault.secret.add", {{"person", "I1"}, {"kind", "k"}, {"value", "I1"}, {"passphrase", "p"}}),
       refused("internal error: secret value leaked into argv")},
      {"secret value equal to the command word",
       req("vault.secret.add", {{"person", "I1"}, {"kind", "k"}, {"value", "secret"}, {"passphrase", "p"}}),
       refused("internal error: secret value leaked into argv")},
      {"passphrase option word",
       req("truth.propose-person", {{"name", "a"}, {"notes", "--passphrase"}, {"passphrase", "p"}}),
       refused("internal error: --passphrase flag in argv")},
      {"value option word",
       req("vault.secret.add", {{"person", "--value"}, {"kind", "k"}, {"value", "v"}, {"passphrase", "p"}}),
       refused("internal error: --value flag in argv")},
  };
  const std::vector<std::pair<std::string, std::string>> line_ends = {
      {"line feed", "\n"},          {"carriage return", "\r"},
      {"vertical tab", "\v"},       {"form feed", "\f"},
      {"file separator", "\x1c"},   {"group separator", "\x1d"},
      {"record separator", "\x1e"}, {"next line", "\u0085"},
      {"line separator", "\u2028"}, {"paragraph separator", "\u2029"}};
  for (const auto& [name, end] : line_ends) {
    refusals.push_back({"passphrase " + name, req("truth.packets", {{"passphrase", "a" + end + "b"}}),
                        refused("passphrase must not contain a line break or NUL")});
  }
  run_cases(refusals);
}

TEST(Router, ConfirmationGate) {
  struct Case {
    std::string cmd;
    Json args;
    bool gated;
  };
  const std::vector<Case> cases = {
      {"truth.approve", Json::object(), true},     {"vault.secret.reveal", Json::object(), true},
      {"wire.demo", Json::object(), true},         {"share.deploy", Json::object(), true},
      {"share.deploy", {{"dryRun", false}}, true}, {"share.deploy", {{"dryRun", "true"}}, true},
      {"share.deploy", {{"dryRun", true}}, false}, {"share.accessPlan", Json::object(), false},
      {"share.accessPlan", {{"apply", 1}}, false}, {"share.accessPlan", {{"apply", true}}, true},
      {"portal.run", Json::object(), false},       {"portal.run", {{"mode", "cassette"}}, false},
      {"portal.run", {{"mode", "Live"}}, false},   {"portal.run", {{"mode", true}}, false},
      {"portal.run", {{"mode", "live"}}, true},    {"truth.reject", Json::object(), false},
      {"vault.secret.add", Json::object(), false}, {"Truth.approve", Json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(requires_confirmation(c.cmd, c.args), c.gated) << c.cmd << " " << c.args.dump();

  // The gate and the options written agree: "--dry-run" exactly when a deploy needs no token,
  // "--apply" exactly when an access plan needs one, "--mode" "live" exactly when a portal run does.
  const auto has_element = [](const std::vector<std::string>& argv, std::string_view element) {
    return std::find(argv.begin(), argv.end(), element) != argv.end();
  };
  for (const auto& c : cases) {
    Json args = c.args;
    bool gated_by_argv = false;
    if (c.cmd == "share.deploy") {
      gated_by_argv = !has_element(route_json(req(c.cmd, args))->argv, "--dry-run");
    } else if (c.cmd == "share.accessPlan") {
      args["pagesProject"] = "site";
      gated_by_argv = has_element(route_json(req(c.cmd, args))->argv, "--apply");
    } else if (c.cmd == "portal.run") {
      args["portal"] = "antenati";
      const auto routed = route_json(req(c.cmd, args));
      if (!routed) continue;  // a mode outside the set never runs
      gated_by_argv = has_element(routed->argv, "live");
    } else {
      continue;
    }
    EXPECT_EQ(gated_by_argv, c.gated) << c.cmd << " " << c.args.dump();
  }
}

TEST(Router, ChecklistFlagsFollowTheirKeysInTableOrder) {
  const auto flags = checklist_flag_table();
  ASSERT_EQ(flags.size(), 44u);
  // The option spells the key's words in lower case, joined by hyphens: a word begins at a
  // capital letter and at digits after a letter. Three rows keep their digits in the word before.
  const std::set<std::string_view> digits_join_word = {"flagBeneficioArt4", "flagChConv16", "flagBeArt11ThirdGen"};
  Json all = Json::object();
  std::vector<std::string> expected = {"citizenship", "checklist", "--project", "rossi", "--json"};
  for (const auto& flag : flags) {
    ASSERT_TRUE(flag.key.starts_with("flag")) << flag.key;
    std::string option = "--flag";
    const std::string_view name = flag.key.substr(4);
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      const bool digit_after_letter = std::isdigit(c) && i > 0 && !std::isdigit(name[i - 1]);
      if (std::isupper(c) || (digit_after_letter && !digits_join_word.contains(flag.key))) option += '-';
      option += static_cast<char>(std::tolower(c));
    }
    EXPECT_EQ(flag.option, option) << flag.key;
    all[std::string(flag.key)] = true;
    expected.emplace_back(flag.option);
  }
  const auto routed = route_json(req("citizenship.checklist", all));
  ASSERT_TRUE(routed.has_value());
  EXPECT_EQ(routed->argv, expected);
}

TEST(OvixRequestReader, BothForms) {
  struct Case {
    Json value;
    std::string error;  // empty: reads as below
    std::string cmd;
    std::optional<std::string> project_id;
    Json args;
    std::optional<std::string> vault_root;
  };
  const Json some_args = {{"k", {1, {{"z", nullptr}}}}, {"passphrase", "pw"}};
  const std::vector<Case> cases = {
      {{{"cmd", "project.list"}}, "", "project.list", std::nullopt, Json::object(), std::nullopt},
      {{{"cmd", "x"}, {"projectId", nullptr}, {"vaultRoot", nullptr}, {"aaa", 5}, {"zzz", {1}}},
       "",
       "x",
       std::nullopt,
       Json::object(),
       std::nullopt},
      {{{"cmd", "x"}, {"projectId", ""}, {"args", some_args}, {"vaultRoot", "/v"}}, "", "x", "", some_args, "/v"},
      {{{"cmd", "x"}, {"args", nullptr}}, "invalid type: null, expected a map"},
      {{{"args", 5}}, "invalid type: integer `5`, expected a map"},
      {{{"cmd", 2}, {"args", 1}}, "invalid type: integer `1`, expected a map"},
      {{{"cmd", 2}}, "invalid type: integer `2`, expected a string"},
      {{{"cmd", "x"}, {"vaultRoot", 3}}, "invalid type: integer `3`, expected a string"},
      {{{"cmd", "x"}, {"projectId", true}}, "invalid type: boolean `true`, expected a string"},
      {Json::object(), "missing field `cmd`"},
      {{"x"}, "", "x", std::nullopt, Json::object(), std::nullopt},
      {{"x", "p", some_args, "/v"}, "", "x", "p", some_args, "/v"},
      {{"x", nullptr, Json::object()}, "", "x", std::nullopt, Json::object(), std::nullopt},
      {Json::array(), "invalid length 0, expected struct OvixRequest with 4 elements"},
      {{"x", nullptr, Json::object(), nullptr, 5}, "invalid length 5, expected fewer elements in array"},
      {{"x", 5, Json::object(), nullptr, 5}, "invalid type: integer `5`, expected a string"},
      {{5}, "invalid type: integer `5`, expected a string"},
      {{"x", nullptr, nullptr}, "invalid type: null, expected a map"},
      {"x", "invalid type: string \"x\", expected struct OvixRequest"},
      {5, "invalid type: integer `5`, expected struct OvixRequest"},
      {true, "invalid type: boolean `true`, expected struct OvixRequest"},
      {nullptr, "invalid type: null, expected struct OvixRequest"},
  };
  for (const auto& c : cases) {
    const auto read = read_ovix_request(c.value);
    if (!c.error.empty()) {
      ASSERT_FALSE(read.has_value()) << c.value.dump();
      EXPECT_EQ(read.error(), c.error) << c.value.dump();
      continue;
    }
    ASSERT_TRUE(read.has_value()) << c.value.dump() << ": " << read.error();
    EXPECT_EQ(read->cmd, c.cmd);
    EXPECT_EQ(read->project_id, c.project_id);
    EXPECT_EQ(read->args, c.args);
    EXPECT_EQ(read->vault_root, c.vault_root);
  }
}

TEST(EngineResponse, ErrorCodeTexts) {
  const std::vector<std::pair<EngineErrorCode, std::string_view>> codes = {
      {EngineErrorCode::unknown_command, "UNKNOWN_CMD"},
      {EngineErrorCode::path_traversal, "PATH_TRAVERSAL"},
      {EngineErrorCode::validation, "VALIDATION"},
      {EngineErrorCode::confirm_required, "CONFIRM_REQUIRED"},
      {EngineErrorCode::binary_resolve, "BINARY_RESOLVE"},
      {EngineErrorCode::spawn, "SPAWN"},
      {EngineErrorCode::wait, "WAIT"},
      {EngineErrorCode::ovix_exit, "OVIX_EXIT"},
      {EngineErrorCode::task_join, "TASK_JOIN"},
  };
  for (const auto& [code, text] : codes) EXPECT_EQ(engine_error_text(code), text);
  EXPECT_EQ(write_engine_response(engine_task_failed("no thread")).value_or(""),
            R"({"ok":false,"error":{"code":"TASK_JOIN","message":"ovix task failed: no thread"},)"
            R"("meta":{"argv":[],"exitCode":-1,"durationMs":0}})");
}
