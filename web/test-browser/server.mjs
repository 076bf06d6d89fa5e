// Serves the built page the way the desktop program does: the same lookup and fallbacks, the
// same content types, and the same Content-Security-Policy (the configured policy plus a
// script-src holding 'self' and the SHA-256 of every script file).
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { join, relative, sep } from "node:path";

/** The product's web origin of the production page (the program's default build setting). */
export const PRODUCT_WEB_ORIGIN = "https://ovix.app";
/** The product's web origin the test pages (test-browser/pages/) are built with. */
export const TEST_PAGES_WEB_ORIGIN = "http://kit.test";

/** The program's policy for a build with this product web origin. */
export const configuredPolicy = (webOrigin = PRODUCT_WEB_ORIGIN) =>
  `default-src 'self'; connect-src 'self' ipc: http://ipc.localhost ${webOrigin}; ` +
  "img-src 'self' asset: data: https:; style-src 'self' 'unsafe-inline'";

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
};

function walk(dir, root = dir, files = new Map()) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path, root, files);
    else files.set("/" + relative(root, path).split(sep).join("/"), readFileSync(path));
  }
  return files;
}

function typeOf(key) {
  const dot = key.lastIndexOf(".");
  return TYPES[dot < 0 ? "" : key.slice(dot)] ?? "application/octet-stream";
}

/** Starts a server for the build folder on a free loopback port. */
export async function serveBuild(dir, { webOrigin = PRODUCT_WEB_ORIGIN } = {}) {
  const files = walk(dir);
  const basePolicy = configuredPolicy(webOrigin);
  const hashes = [...files.keys()]
    .filter((k) => k.endsWith(".js"))
    .sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)))
    .map((k) => `'sha256-${createHash("sha256").update(files.get(k)).digest("base64")}'`);
  const policy = hashes.length ? `${basePolicy}; script-src 'self' ${hashes.join(" ")}` : basePolicy;

  const server = createServer((req, res) => {
    let path = new URL(req.url ?? "/", "http://x").pathname;
    if (path.endsWith("/")) path = path.slice(0, -1);
    try {
      path = decodeURIComponent(path);
    } catch {
      // a broken escape stays as it is
    }
    if (path.startsWith("/")) path = path.slice(1);
    if (path === "") path = "index.html";
    const key = [`/${path}`, `/${path}.html`, `/${path}/index.html`, "/index.html"].find((k) => files.has(k));
    if (!key) {
      res.writeHead(404).end();
      return;
    }
    const headers = { "Content-Type": typeOf(key), "Cache-Control": "no-store" };
    if (key.endsWith(".html")) headers["Content-Security-Policy"] = policy;
    res.writeHead(200, headers).end(files.get(key));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}`, policy, close: () => new Promise((r) => server.close(r)) };
}
