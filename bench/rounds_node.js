// The commands of mirn-bench-rounds (bench/frame_rounds.cpp) for its web build under node: reads
// them a line at a time from standard input and answers each as the native program does, through
// the functions the WebAssembly program exports.
//   node --no-experimental-fetch bench/rounds_node.js build/web-build/mirn-bench-rounds.js
"use strict";

const path = require("path");
const readline = require("readline");

const program = require(path.resolve(process.argv[2]));

function answer(line) {
  const [command, count] = line.trim().split(/\s+/);
  const passes = Number(count);
  if (command === "path" && count === undefined) {
    const fields = [0, 1, 2, 3, 4, 5].map((field) => program._rounds_path(field));
    return fields.join(" ");
  }
  if ((command === "shipped" || command === "plain") && Number.isInteger(passes) && passes > 0) {
    const spent = program._rounds_time(command === "plain" ? 1 : 0, passes);
    return `${Math.round(spent)} ${program._rounds_checksum() >>> 0}`;
  }
  process.stderr.write(`rounds_node.js: unknown command: ${line}\n`);
  process.exit(2);
}

program.onRuntimeInitialized = () => {
  // main has prepared the world and the path once the runtime is up and main has run.
  setImmediate(() => {
    const lines = readline.createInterface({input: process.stdin});
    lines.on("line", (line) => process.stdout.write(answer(line) + "\n"));
  });
};
