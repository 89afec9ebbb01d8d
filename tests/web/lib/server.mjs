// A static file server on 127.0.0.1 at a free port, as any static host serves the site: files of
// one folder with their content types, nothing else. A test may hide some files (404), hold one
// back until it lets it go, serve other contents in place of one (a new version of the site),
// and stop the server to take the network away.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};

export class StaticServer {
  // Root: the folder served. Hidden: paths such as "/dragon.pzl" answered 404. Headers: more
  // headers for every answer (a host's Content-Security-Policy).
  static async start(root, { hidden = [], headers = {} } = {}) {
    const server = new StaticServer(root, new Set(hidden));
    server.headers = headers;
    await new Promise((resolve) => server.http.listen(0, '127.0.0.1', resolve));
    server.url = `http://127.0.0.1:${server.http.address().port}/`;
    return server;
  }

  constructor(root, hidden) {
    this.root = root;
    this.hidden = hidden;
    this.headers = {};
    this.requests = [];
    this.sockets = new Set();
    this.held = new Map();       // path: the promise its requests wait for
    this.replaced = new Map();   // path: the contents served instead of the file's
    this.http = createServer((request, response) => this.serve(request, response));
    this.http.on('connection', (socket) => {
      this.sockets.add(socket);
      socket.on('close', () => this.sockets.delete(socket));
    });
  }

  // Requests for Path wait until release(Path).
  hold(path) {
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    this.held.set(path, { released, release });
  }

  release(path) {
    this.held.get(path)?.release();
    this.held.delete(path);
  }

  // Path ("/index.html" for the folder's page) is served with Contents from now on.
  replace(path, contents) {
    this.replaced.set(path, contents);
  }

  async serve(request, response) {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    this.requests.push(path);
    const file = normalize(join(this.root, path.endsWith('/') ? path + 'index.html' : path));
    if (this.hidden.has(path) || !file.startsWith(normalize(this.root))) {
      response.writeHead(404).end();
      return;
    }
    await this.held.get(path)?.released;
    const name = '/' + file.slice(normalize(this.root).length).replace(/^\//, '');
    try {
      const body = this.replaced.get(name) ?? await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ...this.headers,
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  }

  // Closes the port and every open connection: the site is then out of reach.
  async stop() {
    const closed = new Promise((resolve) => this.http.close(resolve));
    for (const socket of this.sockets) socket.destroy();
    await closed;
  }
}
