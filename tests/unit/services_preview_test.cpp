// The local preview server through the test driver, talked to by a plain-socket HTTP client,
// and its readiness probe against a scripted server.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "engine_fixture.hpp"
#include "invoke_client.hpp"
#include "scratch_dir.hpp"
#include "services/preview.hpp"
#include "services/preview_http.hpp"
#include "services/services.hpp"

using nlohmann::json;
using ovix::test::InvokeClient;
using ovix::test::ScratchDir;

namespace {

struct HttpAnswer {
  int status = 0;                              // 0: no answer at all
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  timeval tv{15, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

HttpAnswer parse_answer(const std::string& bytes) {
  HttpAnswer answer;
  const std::size_t head_end = bytes.find("\r\n\r\n");
  if (head_end == std::string::npos) return answer;
  std::size_t line_end = bytes.find("\r\n");
  answer.status = std::stoi(bytes.substr(9, 3));
  while (line_end < head_end) {
    const std::size_t next = bytes.find("\r\n", line_end + 2);
    const std::string line = bytes.substr(line_end + 2, next - line_end - 2);
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    answer.headers[name] = line.substr(colon + 2);
    line_end = next;
  }
  answer.body = bytes.substr(head_end + 4);
  return answer;
}

// Sends `request` as it is; "{host}" in it becomes the server's own host and port.
HttpAnswer http_raw(int port, std::string request) {
  const std::string host = "127.0.0.1:" + std::to_string(port);
  for (std::size_t at; (at = request.find("{host}")) != std::string::npos;) request.replace(at, 6, host);
  const int fd = connect_to(port);
  if (fd < 0) return {};
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  HttpAnswer answer = parse_answer(read_to_end(fd));
  ::close(fd);
  return answer;
}

HttpAnswer http_get(int port, const std::string& target) {
  return http_raw(port, "GET " + target + " HTTP/1.1\r\nHost: {host}\r\nConnection: close\r\n\r\n");
}

int port_of(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

// A built family site with files of every served kind, and things that must stay out of reach.
struct SiteFixture {
  ScratchDir scratch;
  std::string dist;
  SiteFixture() {
    dist = scratch.str() + "/share/dist";
    scratch.write("share/dist/index.html", "<h1>Famiglia Rossi</h1>");
    scratch.write("share/dist/UPPER.JS", "console.log(1)");
    scratch.write("share/dist/app.js", "export {}");
    scratch.write("share/dist/style.css", "h1{}");
    scratch.write("share/dist/data.json", "{}");
    scratch.write("share/dist/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    scratch.write("share/dist/photo.jpeg", "jpeg");
    scratch.write("share/dist/photo.jpg", "jpg");
    scratch.write("share/dist/icon.svg", "<svg/>");
    scratch.write("share/dist/font.woff", "woff");
    scratch.write("share/dist/font.woff2", "woff2");
    scratch.write("share/dist/notes.txt", "notes");
    scratch.write("share/dist/page.htm", "<p>htm</p>");
    scratch.write("share/dist/noext", "plain");
    scratch.write("share/dist/a b.html", "<p>space</p>");
    scratch.write("share/dist/A", "capital a");
    scratch.write("share/dist/sub/index.html", "<p>sub</p>");
    scratch.write("share/dist/tree/index.html", "<p>tree</p>");
    scratch.write("share/dist/tree/family.ged", "0 HEAD\n");
    std::filesystem::create_directories(dist + "/odd/index.html");  // a folder under the index name
    scratch.write("share/secret.txt", "do not serve");
    std::filesystem::create_symlink("../secret.txt", dist + "/link-out");
    std::filesystem::create_symlink(scratch.str() + "/share/secret.txt", dist + "/abs-link-out");
    std::filesystem::create_symlink("../nothing.txt", dist + "/link-missing");
    std::filesystem::create_symlink(dist + "/index.html", dist + "/link-in");
    std::filesystem::create_directory_symlink("..", dist + "/up");
  }
};

}  // namespace

namespace {

using ovix::services::PreviewAnswer;
using ovix::services::PreviewFileKind;
using ovix::services::PreviewSite;

// The decision for one request head, the target file's kind read from the file system as the
// server reads it from the opened file.
PreviewAnswer decide(const std::string& head, const PreviewSite& site) {
  const auto target = ovix::services::resolve_preview_request(head, site);
  PreviewFileKind kind = PreviewFileKind::other;
  if (!target.answer) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target.file, error);
    if (std::filesystem::is_regular_file(status)) kind = PreviewFileKind::regular;
    if (std::filesystem::is_directory(status)) kind = PreviewFileKind::directory;
  }
  return ovix::services::answer_preview_file(target, kind);
}

// The bytes that follow the head: the text, or the file's content.
std::string answer_body(const PreviewAnswer& answer) {
  return answer.file ? ovix::test::read_file(*answer.file) : answer.body;
}

// A site whose own address is 127.0.0.1:8080 (no server listens there: nothing is sent).
PreviewSite site_at(const std::string& dist) {
  return PreviewSite{std::filesystem::canonical(dist).string(), "127.0.0.1:8080", "localhost:8080"};
}

std::string with_own_host(std::string request, const std::string& host) {
  for (std::size_t at; (at = request.find("{host}")) != std::string::npos;) request.replace(at, 6, host);
  return request;
}

}  // namespace

TEST(PreviewDecisions, FolderFileByFile) {
  SiteFixture site;
  const PreviewSite served = site_at(site.dist);
  const std::string html = "text/html; charset=utf-8", octet = "application/octet-stream", plain = "text/plain";
  struct Case {
    std::string target;
    int status;
    std::string type, body;  // body empty: not compared
  };
  const std::vector<Case> cases = {
      {"/", 200, html, "<h1>Famiglia Rossi</h1>"},
      {"/index.html?v=2", 200, html, "<h1>Famiglia Rossi</h1>"},
      {"/UPPER.JS", 200, "application/javascript", "console.log(1)"},
      {"/app.js?v=2#x", 200, "application/javascript", "export {}"},
      {"/style.css", 200, "text/css", "h1{}"},
      {"/data.json", 200, "application/json", "{}"},
      {"/pic.png", 200, "image/png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"/photo.jpeg", 200, "image/jpeg", "jpeg"},
      {"/photo.jpg", 200, "image/jpeg", "jpg"},
      {"/icon.svg", 200, "image/svg+xml", "<svg/>"},
      {"/font.woff", 200, "font/woff", "woff"},
      {"/font.woff2", 200, "font/woff2", "woff2"},
      {"/tree/family.ged", 200, "text/plain; charset=utf-8", "0 HEAD\n"},
      {"/notes.txt", 200, octet, "notes"},
      {"/noext", 200, octet, "plain"},
      {"/page.htm", 200, html, "<p>htm</p>"},
      {"/a%20b.html", 200, html, "<p>space</p>"},
      {"/%41", 200, octet, "capital a"},
      {"/%61pp.js", 200, "application/javascript", "export {}"},
      {"///app.js", 200, "application/javascript", "export {}"},
      {"/sub/", 200, html, "<p>sub</p>"},
      {"/tree/", 200, html, "<p>tree</p>"},
      {"/link-in", 200, html, "<h1>Famiglia Rossi</h1>"},
      {"/missing.html", 404, plain, "not found"},
      {"/%zz", 404, plain, "not found"},
      {"/%", 404, plain, "not found"},
      {"/%+41", 404, plain, "not found"},  // names the byte 0x04 and "1"
      {"/link-missing", 404, plain, "not found"},
      {"/%2fetc%2fpasswd", 404, plain, "not found"},
      {"//etc/passwd", 404, plain, "not found"},
      {"/link-out", 403, plain, "forbidden"},
      {"/abs-link-out", 403, plain, "forbidden"},
      {"/up/secret.txt", 403, plain, "forbidden"},
      {"/../secret.txt", 400, plain, "bad path"},
      {"/%2e%2e/secret.txt", 400, plain, "bad path"},
      {"/%2E%2E%2Fsecret.txt", 400, plain, "bad path"},
      {"/.%2e/secret.txt", 400, plain, "bad path"},
      {"/a/../index.html", 400, plain, "bad path"},
      {"/notes..txt", 400, plain, "bad path"},
      {"/index.html%00.png", 400, plain, "bad path"},
  };
  for (const auto& c : cases) {
    const auto answer = decide("GET " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n", served);
    EXPECT_EQ(answer.status, c.status) << c.target;
    EXPECT_EQ(answer.content_type, c.type) << c.target;
    if (!c.body.empty()) {
      EXPECT_EQ(answer_body(answer), c.body) << c.target;
    }
    // A file answer names a file inside the folder, and only a 200 sends one.
    EXPECT_EQ(answer.file.has_value(), c.status == 200) << c.target;
    if (answer.file) {
      EXPECT_TRUE(answer.file->starts_with(served.root + "/")) << c.target;
    }
  }
}

TEST(PreviewDecisions, RequestForms) {
  SiteFixture site;
  const PreviewSite served = site_at(site.dist);
  const std::string own = "8080";
  struct Case {
    std::string request;
    int status;
    std::string body;
    std::string location;  // expected Location, when any
  };
  const std::vector<Case> cases = {
      // Every method is answered like GET; HEAD is marked for an answer without its body.
      {"POST /index.html HTTP/1.1\r\nHost: {host}\r\nContent-Length: 3\r\n\r\nabc", 200, "<h1>Famiglia Rossi</h1>", ""},
      {"HEAD / HTTP/1.1\r\nHost: {host}\r\n\r\n", 200, "<h1>Famiglia Rossi</h1>", ""},
      {"HEAD /sub HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/sub/"},
      {"HEAD / HTTP/1.1\r\nHost: evil.example\r\n\r\n", 421, "misdirected request", ""},
      {"GET\r\nHost: {host}\r\n\r\n", 200, "<h1>Famiglia Rossi</h1>", ""},
      {"GET /app.js HTTP/1.1\nHost: {host}\n\n", 200, "export {}", ""},
      {"GET / HTTP/1.1\r\nhOsT:   LOCALHOST:" + own + "  \r\n\r\n", 200, "<h1>Famiglia Rossi</h1>", ""},
      // A folder without its slash is sent to the slash form, query kept.
      {"GET /sub HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/sub/"},
      {"GET /tree?x=1 HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/tree/?x=1"},
      {"GET //sub HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/sub/"},
      {"GET /odd HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/odd/"},
      // The slash form whose index is a folder gets no answer (never a redirect to itself).
      {"GET /odd/ HTTP/1.1\r\nHost: {host}\r\n\r\n", 0, "", ""},
      // The kept query never carries a control character into the head; a CR ends the target.
      {"GET /tree?a\x01"
       "b\x7f HTTP/1.1\r\nHost: {host}\r\n\r\n",
       302, "", "/tree/?a%01b%7F"},
      {"GET /tree?x\rInjected:\x01 HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/tree/?x"},
      // The request line splits at any white space.
      {"GET\x0b/app.js\x0cHTTP/1.1\r\nHost: {host}\r\n\r\n", 200, "export {}", ""},
      // Only the server's own loopback address and port may be named as the host.
      {"GET / HTTP/1.1\r\nHost: evil.example:" + own + "\r\n\r\n", 421, "misdirected request", ""},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 421, "misdirected request", ""},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 421, "misdirected request", ""},
      {"GET / HTTP/1.1\r\nHost: {host}\r\nHost: evil.example\r\n\r\n", 421, "misdirected request", ""},
      {"GET / HTTP/1.0\r\n\r\n", 421, "misdirected request", ""},
  };
  for (const auto& c : cases) {
    const auto answer = decide(with_own_host(c.request, served.host_ip), served);
    EXPECT_EQ(answer.status, c.status) << c.request;
    if (!c.body.empty()) {
      EXPECT_EQ(answer_body(answer), c.body) << c.request;
    }
    EXPECT_EQ(answer.location, c.location) << c.request;
    EXPECT_EQ(answer.head_only, c.request.starts_with("HEAD ")) << c.request;
    // Nothing of the request reaches the answer's head but the escaped redirect target.
    const std::string head = ovix::services::preview_response_head(answer, answer_body(answer).size());
    EXPECT_EQ(head.find("Injected"), std::string::npos) << c.request;
  }
}

TEST(PreviewDecisions, PagesOfOtherSitesReadNothing) {
  SiteFixture site;
  const PreviewSite served = site_at(site.dist);
  struct Case {
    std::string label;
    std::string request;
    int status;
    std::string body;
  };
  const std::string family = "GET /tree/family.ged HTTP/1.1\r\nHost: {host}\r\n";
  const std::vector<Case> cases = {
      {"the user's own navigation", family + "Sec-Fetch-Site: none\r\nSec-Fetch-Mode: navigate\r\n\r\n", 200,
       "0 HEAD\n"},
      {"the site's own page fetching its data", family + "Sec-Fetch-Site: same-origin\r\n\r\n", 200, "0 HEAD\n"},
      {"a program that is no browser", family + "\r\n", 200, "0 HEAD\n"},
      {"a script tag of another site",
       "GET /app.js HTTP/1.1\r\nHost: {host}\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\n"
       "Sec-Fetch-Dest: script\r\n\r\n",
       403, "forbidden"},
      {"a page on another port of this machine", family + "Sec-Fetch-Site: same-site\r\n\r\n", 403, "forbidden"},
      {"any letter case, blanks around", family + "SEC-FETCH-SITE:   Cross-Site  \r\n\r\n", 403, "forbidden"},
      {"a second field that says so", family + "Sec-Fetch-Site: none\r\nSec-Fetch-Site: cross-site\r\n\r\n", 403,
       "forbidden"},
      {"a file that is not there: not told apart",
       "GET /missing.html HTTP/1.1\r\nHost: {host}\r\nSec-Fetch-Site: cross-site\r\n\r\n", 403, "forbidden"},
      {"a folder without its slash: no redirect",
       "GET /tree HTTP/1.1\r\nHost: {host}\r\nSec-Fetch-Site: cross-site\r\n\r\n", 403, "forbidden"},
      {"HEAD alike", "HEAD / HTTP/1.1\r\nHost: {host}\r\nSec-Fetch-Site: cross-site\r\n\r\n", 403, "forbidden"},
      {"the Host is looked at first", "GET / HTTP/1.1\r\nHost: evil.example\r\nSec-Fetch-Site: cross-site\r\n\r\n", 421,
       "misdirected request"},
      // The field belongs to the head: a body that holds it changes nothing.
      {"in the body",
       "POST /tree/family.ged HTTP/1.1\r\nHost: {host}\r\nContent-Length: 28\r\n\r\nSec-Fetch-Site: cross-site\r\n",
       200, "0 HEAD\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = decide(with_own_host(c.request, served.host_ip), served);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer_body(answer), c.body);
    EXPECT_EQ(answer.head_only, c.request.starts_with("HEAD "));
    EXPECT_EQ(answer.file.has_value(), c.status == 200);
  }
}

TEST(PreviewDecisions, AnswerHeads) {
  PreviewAnswer page{200, "text/html; charset=utf-8", "", "", "/site/index.html"};
  EXPECT_EQ(ovix::services::preview_response_head(page, 23),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 23\r\n"
            "Connection: close\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
            "Cross-Origin-Resource-Policy: same-origin\r\n\r\n");
  PreviewAnswer moved{302, "text/plain", "moved", "/tree/?x=1", std::nullopt};
  EXPECT_EQ(
      ovix::services::preview_response_head(moved, 5),
      "HTTP/1.1 302 Found\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nConnection: close\r\n"
      "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nCross-Origin-Resource-Policy: same-origin\r\n"
      "Location: /tree/?x=1\r\n\r\n");
  struct Reason {
    int status;
    std::string line;
  };
  for (const auto& [status, line] : std::vector<Reason>{{400, "HTTP/1.1 400 Bad Request\r\n"},
                                                        {403, "HTTP/1.1 403 Forbidden\r\n"},
                                                        {404, "HTTP/1.1 404 Not Found\r\n"},
                                                        {421, "HTTP/1.1 421 Misdirected Request\r\n"}}) {
    const std::string head = ovix::services::preview_response_head({status, "text/plain", "x", "", std::nullopt}, 1);
    EXPECT_TRUE(head.starts_with(line)) << status;
    EXPECT_NE(head.find("\r\nCross-Origin-Resource-Policy: same-origin\r\n"), std::string::npos) << status;
  }
}

// A few answers end to end, through the driver's real server: bytes as sent, every header.
TEST(PreviewServer, AnswersTheFolderFileByFile) {
  SiteFixture site;
  InvokeClient driver;
  const auto started = driver.call("ovix_preview_local_dist", {{"path", site.dist}});
  ASSERT_TRUE(started.ok) << started.error;
  const std::string url = started.value.get<std::string>();
  EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(port_of(url.substr(0, url.find("/tree/")))) + "/tree/");
  const int port = port_of(url.substr(0, url.find("/tree/")));

  const std::string html = "text/html; charset=utf-8", plain = "text/plain";
  struct Case {
    std::string target;
    int status;
    std::string type, body;
  };
  const std::vector<Case> cases = {
      {"/", 200, html, "<h1>Famiglia Rossi</h1>"},
      {"/pic.png", 200, "image/png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"/tree/family.ged", 200, "text/plain; charset=utf-8", "0 HEAD\n"},
      {"/missing.html", 404, plain, "not found"},
      {"/link-out", 403, plain, "forbidden"},
      {"/%2e%2e/secret.txt", 400, plain, "bad path"},
  };
  for (const auto& c : cases) {
    const auto answer = http_get(port, c.target);
    EXPECT_EQ(answer.status, c.status) << c.target;
    EXPECT_EQ(answer.header("content-type"), c.type) << c.target;
    EXPECT_EQ(answer.body, c.body) << c.target;
    EXPECT_EQ(answer.header("content-length"), std::to_string(answer.body.size())) << c.target;
    EXPECT_EQ(answer.header("cache-control"), "no-store") << c.target;
    EXPECT_EQ(answer.header("connection"), "close") << c.target;
    EXPECT_EQ(answer.header("x-content-type-options"), "nosniff") << c.target;
    EXPECT_EQ(answer.header("cross-origin-resource-policy"), "same-origin") << c.target;
    EXPECT_EQ(answer.headers.count("access-control-allow-origin"), 0u) << c.target;
  }
}

TEST(PreviewServer, RequestForms) {
  SiteFixture site;
  InvokeClient driver;
  const auto started = driver.call("ovix_preview_local_dist", {{"path", site.dist}});
  ASSERT_TRUE(started.ok) << started.error;
  const int port = port_of(started.value.get<std::string>().substr(0, started.value.get<std::string>().find("/tree/")));
  const std::string own = std::to_string(port);
  struct Case {
    std::string request;
    int status;
    std::string body;
    std::string location;  // expected Location header, when any
    std::string length;    // expected Content-Length, when it is not the body's
  };
  const std::vector<Case> cases = {
      // HEAD: the head alone, with the length of the body it leaves out.
      {"HEAD / HTTP/1.1\r\nHost: {host}\r\n\r\n", 200, "", "", "23"},
      {"HEAD /missing.html HTTP/1.1\r\nHost: {host}\r\n\r\n", 404, "", "", "9"},
      {"HEAD /tree HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "", "/tree/", "5"},
      // A request with a body, and one whose lines end in a line feed alone.
      {"POST /index.html HTTP/1.1\r\nHost: {host}\r\nContent-Length: 3\r\n\r\nabc", 200, "<h1>Famiglia Rossi</h1>", ""},
      {"GET /app.js HTTP/1.1\nHost: {host}\n\n", 200, "export {}", ""},
      {"GET /tree?x=1 HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "moved", "/tree/?x=1"},
      {"GET /odd/ HTTP/1.1\r\nHost: {host}\r\n\r\n", 0, "", ""},
      {"GET /tree?x\rInjected:\x01 HTTP/1.1\r\nHost: {host}\r\n\r\n", 302, "moved", "/tree/?x"},
      {"GET / HTTP/1.1\r\nHost: evil.example:" + own + "\r\n\r\n", 421, "misdirected request", ""},
      // A page of another site reads nothing; the user's own navigation is served.
      {"GET /tree/family.ged HTTP/1.1\r\nHost: {host}\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Dest: script\r\n\r\n",
       403, "forbidden", ""},
      {"GET /tree/family.ged HTTP/1.1\r\nHost: {host}\r\nSec-Fetch-Site: none\r\n\r\n", 200, "0 HEAD\n", ""},
  };
  for (const auto& c : cases) {
    const auto answer = http_raw(port, c.request);
    EXPECT_EQ(answer.status, c.status) << c.request;
    EXPECT_EQ(answer.body, c.body) << c.request;
    EXPECT_EQ(answer.header("location"), c.location) << c.request;
    EXPECT_EQ(answer.headers.count("injected"), 0u) << c.request;
    if (answer.status != 0) {
      EXPECT_EQ(answer.header("content-length"), c.length.empty() ? std::to_string(c.body.size()) : c.length);
      EXPECT_EQ(answer.header("x-content-type-options"), "nosniff") << c.request;
      EXPECT_EQ(answer.header("cross-origin-resource-policy"), "same-origin") << c.request;
    }
  }
}

TEST(PreviewServer, FolderShapesAndAddresses) {
  ScratchDir scratch;
  scratch.write("plain/readme.md", "x");
  scratch.write("site/index.html", "<p>site</p>");
  scratch.write("viewer/tree/topola/index.html", "<p>viewer</p>");
  scratch.write("viewer/tree/topola/family.ged", "0 HEAD\n");
  scratch.write("file.txt", "x");
  std::filesystem::create_directories(scratch.path() / "empty/dist");
  std::filesystem::create_directories(scratch.path() / "Dist");
  std::filesystem::create_directories(scratch.path() / "treeonly/tree");
  InvokeClient driver;
  const std::string base = scratch.str();
  struct Case {
    std::string path, error;  // empty error: served
    std::string suffix;       // what follows the port in the address
    bool ready = true;        // false: served, but never ready (no page, or no tree data)
  };
  const std::vector<Case> cases = {
      {base + "/site", "", "/"},
      {base + "/viewer", "", "/tree/topola/"},
      {base + "/empty/dist", "", "/", false},  // a build without a page never becomes ready
      {base + "/treeonly", "", "/", false},
      {base + "/site/./", "", "/"},  // the same folder: the same server
      {base + "/plain", "expected share/dist directory (got " + base + "/plain)"},
      {base + "/Dist", "expected share/dist directory (got " + base + "/Dist)"},
      {base + "/file.txt", "dist path is not a directory: " + base + "/file.txt"},
      {base + "/missing", "dist path not found: No such file or directory"},
      {base + "/site/../site", "path traversal rejected: " + base + "/site/../site"},
      {"", "empty path"},
  };
  std::map<std::string, std::string> first_address;
  for (const auto& c : cases) {
    const auto answer = driver.call("ovix_preview_local_dist", {{"path", c.path}});
    if (!c.error.empty()) {
      EXPECT_EQ(answer.error, c.error) << c.path;
      continue;
    }
    if (!c.ready) {
      EXPECT_EQ(answer.error.rfind("local preview not ready after ~2s (tried http://127.0.0.1:", 0), 0u)
          << answer.error;
      EXPECT_TRUE(answer.error.ends_with(c.suffix + ")")) << answer.error;
      continue;
    }
    ASSERT_TRUE(answer.ok) << c.path << ": " << answer.error;
    const std::string url = answer.value.get<std::string>();
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    const std::string tail = url.substr(std::string("http://127.0.0.1:").size());
    const std::string suffix = tail.substr(tail.find('/'));
    EXPECT_EQ(suffix, c.suffix) << c.path;
    EXPECT_EQ(http_get(port_of(url.substr(0, url.size() - suffix.size())), suffix).status, 200) << url;
    first_address.emplace(std::filesystem::canonical(c.path).string(), url);
    EXPECT_EQ(first_address[std::filesystem::canonical(c.path).string()], url) << "one server per folder";
  }
}

TEST(PreviewServer, StopAndRestart) {
  ScratchDir scratch;
  scratch.write("one/dist/index.html", "1");
  scratch.write("two/dist/index.html", "2");
  const std::string one = scratch.str() + "/one/dist", two = scratch.str() + "/two/dist";
  InvokeClient driver;
  const auto start = [&](const std::string& path) {
    const auto answer = driver.call("ovix_preview_local_dist", {{"path", path}});
    EXPECT_TRUE(answer.ok) << answer.error;
    return answer.ok ? answer.value.get<std::string>() : std::string();
  };
  // A stopped server stops accepting within a few turns of its accept loop.
  const auto refuses = [](const std::string& url) {
    for (int i = 0; i < 100; ++i) {
      const int fd = connect_to(port_of(url.substr(0, url.size() - 1)));
      if (fd < 0) return true;
      ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  const std::string first = start(one);
  EXPECT_EQ(start(one), first);
  EXPECT_EQ(start(one + "/"), first);
  const std::string other = start(two);
  EXPECT_NE(other, first);

  EXPECT_TRUE(driver.call("ovix_preview_stop", {{"path", one}}).ok);
  EXPECT_TRUE(refuses(first));
  EXPECT_EQ(http_get(port_of(other.substr(0, other.size() - 1)), "/").body, "2");
  const std::string again = start(one);
  EXPECT_NE(again, first);
  EXPECT_EQ(http_get(port_of(again.substr(0, again.size() - 1)), "/").body, "1");

  // A path that no longer resolves is looked up as given: nothing stops.
  EXPECT_TRUE(driver.call("ovix_preview_stop", {{"path", scratch.str() + "/gone"}}).ok);
  EXPECT_EQ(driver.call("ovix_preview_stop", {{"path", "a/../b"}}).error, "path traversal rejected: a/../b");
  EXPECT_EQ(http_get(port_of(again.substr(0, again.size() - 1)), "/").status, 200);

  // Without a path every server stops.
  EXPECT_TRUE(driver.call("ovix_preview_stop", {{"path", nullptr}}).ok);
  EXPECT_TRUE(refuses(again));
  EXPECT_TRUE(refuses(other));
  EXPECT_TRUE(driver.call("ovix_preview_stop", json::object()).ok);
  EXPECT_NE(start(two), other);
}

TEST(PreviewServer, ManyConcurrentClients) {
  ScratchDir scratch;
  std::string big;
  for (int i = 0; i < 300000; ++i) big += static_cast<char>('a' + i % 26);
  scratch.write("dist/big.js", big);
  scratch.write("dist/index.html", "<p>x</p>");
  InvokeClient driver;
  const auto started = driver.call("ovix_preview_local_dist", {{"path", scratch.str() + "/dist"}});
  ASSERT_TRUE(started.ok) << started.error;
  const int port = port_of(started.value.get<std::string>().substr(0, started.value.get<std::string>().size() - 1));
  std::atomic<int> good{0}, bad{0};
  std::vector<std::thread> clients;
  // Half the server's connection cap at once (a browser opens six).
  for (int t = 0; t < 32; ++t) {
    clients.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        const auto answer = http_get(port, "/big.js");
        (answer.status == 200 && answer.body == big ? good : bad)++;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(good.load(), 640);
  EXPECT_EQ(bad.load(), 0);
}

TEST(PreviewServer, ClientsThatMisbehaveEndOnlyTheirOwnConnection) {
  ScratchDir scratch;
  scratch.write("dist/index.html", "<p>x</p>");
  scratch.write("dist/huge.bin", std::string(16 << 20, 'x'));
  InvokeClient driver;
  const auto started = driver.call("ovix_preview_local_dist", {{"path", scratch.str() + "/dist"}});
  ASSERT_TRUE(started.ok) << started.error;
  const int port = port_of(started.value.get<std::string>().substr(0, started.value.get<std::string>().size() - 1));

  // A client that connects and sends nothing, and one that sends its head a byte at a time:
  // the others are served meanwhile, and both are dropped without an answer once the deadline
  // for the whole head has passed.
  const auto silent_since = std::chrono::steady_clock::now();
  const int silent = connect_to(port);
  ASSERT_GE(silent, 0);
  const int trickling = connect_to(port);
  ASSERT_GE(trickling, 0);
  const std::string slow_head =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Pad: " + std::string(200, 'x') + "\r\n\r\n";
  std::atomic<std::size_t> trickled{0};
  std::thread trickle([&] {
    for (char c : slow_head) {
      if (::send(trickling, &c, 1, MSG_NOSIGNAL) != 1) break;
      ++trickled;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  // Clients that go away in the middle of a large answer: some close before anything
  // arrived (the server then writes into a closed connection), some reset after a little.
  for (int i = 0; i < 40; ++i) {
    const int fd = connect_to(port);
    const std::string request = "GET /huge.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    if (i % 2 == 0) {
      char some[1024];
      ::recv(fd, some, sizeof some, 0);
      linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(fd);
  }
  EXPECT_EQ(http_get(port, "/").status, 200);

  char byte;
  const ssize_t got = ::recv(silent, &byte, 1, 0);  // our side waits at most 15 s
  const auto waited = std::chrono::steady_clock::now() - silent_since;
  EXPECT_EQ(got, 0) << "closed without an answer";
  EXPECT_GE(waited, std::chrono::seconds(4));
  ::close(silent);
  // The trickling client is dropped at the same deadline, long before its head would be whole.
  EXPECT_EQ(::recv(trickling, &byte, 1, 0), 0) << "closed without an answer";
  trickle.join();
  EXPECT_LT(trickled.load(), slow_head.size() / 2);
  ::close(trickling);

  // The application is still there and still serving.
  EXPECT_EQ(http_get(port, "/").status, 200);
  EXPECT_TRUE(driver.call("ovix_preview_stop", json::object()).ok);
}

namespace {

std::size_t status_number(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1));
  }
  return 0;
}

std::size_t open_descriptors(pid_t pid) {
  const auto folder = "/proc/" + std::to_string(pid) + "/fd";
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(PreviewServer, HalfSentRequestsOfAnotherProgramCostTheApplicationNothing) {
  // Another local program opens 700 connections and sends each only the start of a head. The
  // application, limited here to 256 descriptors, goes on staging notes, running the engine and
  // serving the preview.
  constexpr int kConnections = 700;
  rlimit own{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
  if (own.rlim_max < kConnections + 100) GTEST_SKIP() << "this test needs more descriptors than the system allows";
  ScratchDir scratch;
  scratch.write("dist/index.html", "<p>x</p>");
  InvokeClient driver(ovix::test::fake_engine_env(scratch, {"TMPDIR=" + scratch.str(), "OVIX_FAKE_STDOUT=[1]"}));
  rlimit app{};
  ASSERT_EQ(::prlimit(driver.pid(), RLIMIT_NOFILE, nullptr, &app), 0);
  app.rlim_cur = 256;
  ASSERT_EQ(::prlimit(driver.pid(), RLIMIT_NOFILE, &app, nullptr), 0);
  const rlimit saved = own;
  own.rlim_cur = std::min<rlim_t>(own.rlim_max, 4096);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);

  const auto started = driver.call("ovix_preview_local_dist", {{"path", scratch.str() + "/dist"}});
  ASSERT_TRUE(started.ok) << started.error;
  const int port = port_of(started.value.get<std::string>().substr(0, started.value.get<std::string>().size() - 1));
  const std::string start_of_head = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  std::vector<pollfd> held;
  for (int i = 0; i < kConnections; ++i) {
    const int fd = connect_to(port);
    ASSERT_GE(fd, 0) << i;
    ::send(fd, start_of_head.data(), start_of_head.size(), MSG_NOSIGNAL);
    held.push_back({fd, POLLIN, 0});
  }
  // Beyond the server's few dozen, connections are closed at once.
  std::size_t closed = 0;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       std::chrono::steady_clock::now() < until;) {
    ::poll(held.data(), held.size(), 100);
    closed = static_cast<std::size_t>(
        std::count_if(held.begin(), held.end(), [](const pollfd& p) { return (p.revents & (POLLIN | POLLHUP)) != 0; }));
  }
  EXPECT_GE(closed, kConnections - 64u);

  // Meanwhile the application works as ever, within its descriptors and a few threads.
  const auto note = driver.call("ovix_stage_text_note", {{"text", "Nonna Maria, born 1901"}});
  EXPECT_TRUE(note.ok) << note.error;
  const auto run = driver.call("ovix_run", {{"req", {{"cmd", "truth.packets"}, {"projectId", "rossi"}}}});
  EXPECT_EQ(run.value["data"], json({1})) << run.raw_value;
  EXPECT_LT(status_number(driver.pid(), "Threads"), 100u);
  EXPECT_LT(open_descriptors(driver.pid()), 200u);
  // The preview answers again once the half-sent heads have run out of time.
  int status = 0;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       status != 200 && std::chrono::steady_clock::now() < until;) {
    status = http_get(port, "/").status;
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(status, 200);

  for (const pollfd& p : held) ::close(p.fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
}

TEST(PreviewServer, SocketsAreCloseOnExec) {
  ScratchDir scratch;
  scratch.write("dist/index.html", "<p>x</p>");
  // In this process, so that its descriptors can be inspected.
  const auto url = ovix::services::ovix_preview_local_dist(scratch.str() + "/dist");
  ASSERT_TRUE(url) << url.error();
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (error || target.string().rfind("socket:", 0) != 0) continue;
    ++sockets;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
  }
  EXPECT_GE(sockets, 1);
  EXPECT_TRUE(ovix::services::ovix_preview_stop(std::nullopt));
}

namespace {

// A scripted HTTP server for the probe: answers each path with a fixed status and body and
// records the request paths in order.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::map<std::string, std::pair<int, std::string>> answers) : answers_(std::move(answers)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0) {
      throw std::runtime_error("the scripted server cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }
  std::vector<std::string> hosts() {
    std::lock_guard lock(mutex_);
    return hosts_;
  }

 private:
  void serve() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::string request;
      char buffer[4096];
      ssize_t got;
      while (request.find("\r\n\r\n") == std::string::npos && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        request.append(buffer, static_cast<std::size_t>(got));
      }
      const std::string path = request.substr(4, request.find(' ', 4) - 4);
      const std::size_t host_at = request.find("Host: ") + 6;
      {
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
        hosts_.push_back(request.substr(host_at, request.find("\r\n", host_at) - host_at));
      }
      const auto found = answers_.find(path);
      const auto [status, body] =
          found == answers_.end() ? std::pair<int, std::string>{404, "not found"} : found->second;
      const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                 " X\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
      ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(fd);
    }
  }
  std::map<std::string, std::pair<int, std::string>> answers_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_, hosts_;
};

}  // namespace

TEST(PreviewProbe, WarmsUpTheViewerFiles) {
  const std::string viewer =
      R"(<link href="./assets/app.css" rel="stylesheet"><script src="assets/app.js"></script>)"
      R"(<link href="/abs.css"><a href="https://example.org/x">x</a><img src="x"><a href="other/y.js">)"
      R"(<link href="./favicon.svg"><script src="unclosed)";
  ScriptedServer server({{"/tree/", {200, "<p>tree</p>"}},
                         {"/tree/family.ged", {200, "0 HEAD\n"}},
                         {"/tree/topola/index.html", {200, viewer}}});
  ASSERT_TRUE(ovix::services::wait_preview_ready("http://" + server.host() + "/tree/?v=1"));
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/tree/", "/tree/family.ged", "/tree/topola/index.html",
                                                      "/tree/topola/index.html", "/tree/topola/assets/app.css",
                                                      "/tree/topola/favicon.svg", "/tree/topola/assets/app.js",
                                                      "/tree/topola/family.ged"}));
  for (const auto& host : server.hosts()) EXPECT_EQ(host, server.host());
}

TEST(PreviewProbe, AddressForms) {
  ScriptedServer server({{"/", {200, "<p>x</p>"}}});
  ASSERT_TRUE(ovix::services::wait_preview_ready("http://" + server.host()));            // no path: "/"
  ASSERT_TRUE(ovix::services::wait_preview_ready("http://" + server.host() + "/?x=1"));  // the query is cut
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/", "/topola/index.html", "/", "/topola/index.html"}));
  EXPECT_EQ(ovix::services::probe_http_status(server.host(), "/missing"), 404);

  EXPECT_EQ(ovix::services::wait_preview_ready("https://127.0.0.1:1/").error(),
            "expected http:// URL, got https://127.0.0.1:1/");
  EXPECT_EQ(ovix::services::wait_preview_ready("HTTP://127.0.0.1:1/").error(),
            "expected http:// URL, got HTTP://127.0.0.1:1/");
  EXPECT_EQ(ovix::services::wait_preview_ready("http:///tree/").error(), "missing host in http:///tree/");
}

TEST(PreviewProbe, GivesUpWhenNothingAnswers) {
  // A port that was just free: nothing listens there.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  EXPECT_EQ(ovix::services::wait_preview_ready(url).error(), "local preview not ready after ~2s (tried " + url + ")");
  EXPECT_EQ(ovix::services::probe_http_status("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "/"),
            std::nullopt);
}
