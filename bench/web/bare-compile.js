// The floor the game's readiness for input is measured against: the bare page's canvas, and the
// game's own poramina.wasm fetched and compiled, as fast as the browser can.
WebAssembly.compileStreaming(fetch('poramina.wasm')).then(() => {
  window.bareReady = performance.now();
});
