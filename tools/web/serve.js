// Serves the browser build's site folder on 127.0.0.1, each file gzip-compressed where the browser
// takes it (the build leaves a .gz beside every file). Prints the address once it listens.
//   node tools/web/serve.js DIR [PORT]   (PORT 0: any free one)
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] ?? 8080);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://localhost");
  let name = decodeURIComponent(url.pathname);
  if (name.endsWith("/")) name += "index.html";
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404, { "Content-Type": "text/plain" });
    res.end("not found\n");
    return;
  }
  const headers = {
    "Content-Type": types[path.extname(file)] || "application/octet-stream",
    "Cache-Control": "no-cache",
  };
  let body = file;
  if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(file + ".gz")) {
    body = file + ".gz";
    headers["Content-Encoding"] = "gzip";
  }
  headers["Content-Length"] = fs.statSync(body).size;
  res.writeHead(200, headers);
  if (req.method === "HEAD") res.end();
  else fs.createReadStream(body).pipe(res);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`Last Spot: http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => server.close(() => process.exit(0)));
