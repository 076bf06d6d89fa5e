#pragma once
// What the application fixes about the engine program `ovix`. Whatever takes the engine's place
// (an installed engine, a development checkout run through uv, the fake engine of the tests) must
// keep to this; everything not written here is the engine's own business.
//
// Where it is
//   Looked for afresh before every engine request and every status probe, in tiers (see
//   engine/locator.hpp): "OVIX_BIN" (the variable names the program), "sidecar" (beside the
//   executable or in its "binaries" folder: "ovix" or "ovix-<target triple>"), "PATH" (absolute
//   folders only), "well-known" (the home folder's ".local/bin"), and "uv-run" (uv started with
//   the prefix arguments "run", "ovix" in the repository's root folder). A candidate counts only
//   when it is a regular file that may be executed.
//
// Command line (built by route_engine_request, see engine/router.hpp)
//   - optionally "--vault-root" and the vault folder, always first;
//   - then the command words, options and positional values of one allow-listed command;
//   - a flag is written only when it is true;
//   - "--passphrase" and "--value" are never written, and neither is the passphrase or a secret
//     value: they travel on standard input only;
//   - no element holds a NUL byte, and no positional value begins with "-";
//   - the files handed to "intake add" are named by their canonical paths (absolute, every link
//     resolved), each a regular file when the engine is started.
//
// Environment
//   The application's own, minus OVIX_PASSPHRASE and OVIX_SECRET_VALUE. OVIX_PASSPHRASE_STDIN=1
//   and OVIX_SECRET_VALUE_STDIN=1 announce the lines on standard input; they are set only then
//   (values of theirs in the application's environment are dropped). OVIX_CONFIRM_NONCE_PATH
//   passes through when set.
//
// Standard input
//   The passphrase and one line feed, then the secret value and one line feed, each only when
//   present (an empty passphrase is present and gives an empty line); then end of input. Neither
//   value ever holds a line feed, carriage return or NUL (the router refuses such a request).
//
// Working directory
//   The application's, except for "uv-run" (the repository's root). No console window.
//
// Exit code and output
//   0 is success: standard output is one JSON value or a text (a path or raw text); standard
//   error is ignored. Any other code is a failure: the trimmed standard error, else the trimmed
//   standard output, is the user's message. A diagnostic holding both "unrecognized arguments"
//   and "--sha" marks an engine too old to read a document by its sha.
//   "--help" run through uv exits with 0 when the engine is usable (status probe).
//
// Files the engine writes that the application reads directly
//   In the vault folder, per project: "gedcom/truth.ged" and the ".json" files of "proposals"
//   (project status), and "processed/<sha>/structure.json" (pipeline read results). The output of
//   "pipeline.run" may carry "reads" and "completed".
//
// Confirmation
//   The confirm-nonce file (OVIX_CONFIRM_NONCE_PATH, else ~/.ovix/confirm-nonces.json) is written
//   in its format whether or not the engine reads it.
